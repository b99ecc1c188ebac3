#include "converter/picture/picture_mends.h"

#include <algorithm>
#include <tuple>

#include "converter/picture/picture_check.h"

namespace queldar {
namespace {

// Where a packed picture starts: at the file's start, or after the zero bytes that end a
// MacPaint header.
bool StartsAfterAHeader(std::span<const uint8_t> file, uint32_t start) {
    return start == 0 || (start >= 2 && file[start - 1] == 0 && file[start - 2] == 0);
}

}  // namespace

bool BetterReading(std::span<const uint8_t> file, const RowSurvey& a, const RowSurvey& b) {
    const auto key = [&](const RowSurvey& r) {
        // An earlier start is better: compare the starts the other way round.
        return std::make_tuple(r.whole() && r.aligned(), r.content_rows, r.stream_end,
                               StartsAfterAHeader(file, r.start), -static_cast<int64_t>(r.start));
    };
    return key(a) > key(b);
}

bool FoundReplacesPlain(std::span<const uint8_t> file, const RowSurvey& found,
                        const RowSurvey& plain) {
    if (!BetterReading(file, found, plain)) return false;
    return found.whole() || plain.content_rows < kEvidenceRows;
}

std::optional<RowSurvey> FindAlignedStart(std::span<const uint8_t> file, uint32_t data_end,
                                          uint32_t plain_start) {
    std::optional<RowSurvey> best;
    const uint32_t last = std::min(kSearchedStarts, data_end);
    // A start where an earlier aligned stream completed k rows reads that stream without its
    // first k rows. Where the earlier stream ran out, or made the whole bitmap with fewer than
    // k rows to spare after it, that reading makes fewer rows and cannot be better: it is
    // left out, which spares decoding a picture again from each of its rows.
    std::vector<bool> worse(last, false);
    std::vector<uint32_t> row_ends;
    for (uint32_t start = 0; start < last; ++start) {
        if (start == plain_start || worse[start]) continue;
        row_ends.clear();
        const RowSurvey survey =
            SurveyRows(file, start, data_end, SurveyUntil::FirstCrossing, &row_ends);
        if (!survey.aligned() || survey.first_row_filler) continue;
        const int rows_to_spare = survey.whole() ? SurveyRows(file, survey.stream_end, data_end,
                                                              SurveyUntil::FirstCrossing)
                                                       .aligned_rows
                                                 : 0;
        for (size_t k = static_cast<size_t>(rows_to_spare); k < row_ends.size(); ++k)
            if (row_ends[k] < last) worse[row_ends[k]] = true;
        if (survey.content_rows < kSearchEvidenceRows) continue;
        if (!best || BetterReading(file, survey, *best)) best = survey;
    }
    return best;
}

}  // namespace queldar
