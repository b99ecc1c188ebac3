#include "converter/picture/picture_mends.h"

#include <algorithm>
#include <tuple>

#include "converter/picture/picture_check.h"

namespace queldar {
namespace {

uint32_t Distance(uint32_t a, uint32_t b) {
    return a > b ? a - b : b - a;
}

}  // namespace

bool BetterReading(const RowSurvey& a, const RowSurvey& b, uint32_t plain_start) {
    const auto key = [&](const RowSurvey& r) {
        const bool whole_and_aligned = r.whole() && r.aligned();
        // Nearer is better: compare the distances the other way round.
        return std::make_tuple(whole_and_aligned, r.content_rows, r.stream_end,
                               -static_cast<int64_t>(Distance(r.start, plain_start)));
    };
    return key(a) > key(b);
}

bool FoundReplacesPlain(const RowSurvey& found, const RowSurvey& plain, uint32_t plain_start) {
    if (!BetterReading(found, plain, plain_start)) return false;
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
        if (!best || BetterReading(survey, *best, plain_start)) best = survey;
    }
    return best;
}

}  // namespace queldar
