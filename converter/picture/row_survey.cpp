#include "converter/picture/row_survey.h"

#include <algorithm>

namespace queldar {
namespace {

constexpr uint32_t kRowBytes = kBitmapRowBytes;
// A row of one byte value as no packer writes it: in three pieces or more one of which is a
// literal (a packer repeats a byte with runs), or in eight runs or more (a packer needs one,
// or a few where it packs the page's margins apart).
constexpr int kFewestFillerItems = 3;
constexpr int kFewestFillerRuns = 8;

// The row being made while no row end has been crossed: its items, and whether every byte
// of it so far has one value.
struct RowInMaking {
    int items = 0;
    bool literals = false;
    bool one_value = true;
    uint8_t value = 0;

    void Add(const uint8_t* data, uint32_t length, bool literal) {
        if (items++ == 0) value = data[0];
        literals = literals || literal;
        if (!one_value) return;
        if (!literal) {
            one_value = data[0] == value;
            return;
        }
        one_value = std::all_of(data, data + length, [&](uint8_t byte) { return byte == value; });
    }
    bool filler() const {
        return one_value &&
               (items >= kFewestFillerRuns || (literals && items >= kFewestFillerItems));
    }
};

}  // namespace

RowSurvey SurveyRows(std::span<const uint8_t> file, uint32_t start, uint32_t end, SurveyUntil until,
                     std::vector<uint32_t>* row_ends) {
    RowSurvey survey;
    survey.start = start;
    end = static_cast<uint32_t>(std::min<size_t>(end, file.size()));
    const uint8_t* bytes = file.data();
    uint32_t position = start;
    // The item at `position`: what it produces and the bytes it takes; false when the data
    // end inside it.
    uint32_t length = 0, taken = 0;
    bool literal = false;
    const auto next_item = [&] {
        if (position >= end) return false;
        const uint8_t flag = bytes[position];
        length = static_cast<uint32_t>(ItemLength(flag));
        literal = ItemKind(flag) == PackBitsItem::Literal;
        taken = literal ? 1 + length : 2;
        return taken <= end - position;
    };

    // Rows one by one while no item crosses a row end.
    int rows_made = 0;
    uint32_t in_row = 0;
    RowInMaking row;
    int rows_to_last_content = 0;
    uint32_t last_content_end = start;
    bool crossed = false;
    while (rows_made < kBitmapRows && next_item()) {
        if (in_row + length > kRowBytes) {
            crossed = true;
            break;
        }
        row.Add(bytes + position + 1, length, literal);
        position += taken;
        in_row += length;
        if (in_row < kRowBytes) continue;
        if (!row.filler()) {
            ++survey.content_rows;
            rows_to_last_content = rows_made + 1;
            last_content_end = position;
        } else if (rows_made == 0) {
            survey.first_row_filler = true;
            if (until == SurveyUntil::FirstCrossing) break;
        }
        if (row_ends) row_ends->push_back(position);
        row = RowInMaking();
        in_row = 0;
        ++rows_made;
    }
    survey.aligned_rows = rows_made;
    survey.rows = rows_made;
    survey.data_end = end;
    if (!crossed) {
        // Filler after the last row of content is no data: the picture ends before it.
        if (rows_made > rows_to_last_content) {
            survey.rows = rows_to_last_content;
            survey.data_end = last_content_end;
        }
    } else {
        // From the first crossing on, one stream: the row ends strictly inside each item.
        uint32_t count = static_cast<uint32_t>(rows_made) * kRowBytes + in_row;
        do {
            const uint32_t at = count % kRowBytes;
            survey.crossings += static_cast<int>((at + length - 1) / kRowBytes);
            position += taken;
            count += length;
        } while (until == SurveyUntil::PictureEnd && count < kBitmapBytes && next_item());
        survey.rows = static_cast<int>(std::min<uint32_t>(count, kBitmapBytes) / kRowBytes);
    }
    if (survey.whole()) survey.stream_end = position;
    return survey;
}

}  // namespace queldar
