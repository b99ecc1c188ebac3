#include "converter/picture/row_survey.h"

#include <algorithm>

namespace queldar {
namespace {

constexpr uint32_t kRowBytes = kBitmapRowBytes;
constexpr int kFewestFillerItems = 3;

// The row being made while no row end has been crossed: its items, and whether every byte
// of it so far has one value.
struct RowInMaking {
    int items = 0;
    bool one_value = true;
    uint8_t value = 0;

    void Add(const uint8_t* data, uint32_t length, bool literal) {
        if (items++ == 0) value = data[0];
        if (!one_value) return;
        if (!literal) {
            one_value = data[0] == value;
            return;
        }
        one_value = std::all_of(data, data + length, [&](uint8_t byte) { return byte == value; });
    }
    bool filler() const { return one_value && items >= kFewestFillerItems; }
};

}  // namespace

RowSurvey SurveyRows(std::span<const uint8_t> file, uint32_t start, uint32_t end, SurveyUntil until,
                     std::vector<uint32_t>* row_ends) {
    RowSurvey survey;
    survey.start = start;
    end = static_cast<uint32_t>(std::min<size_t>(end, file.size()));
    const uint8_t* bytes = file.data();
    uint32_t position = start;
    uint32_t count = 0;  // bytes produced
    bool crossed = false;
    RowInMaking row;
    int rows_to_last_content = 0;
    uint32_t last_content_end = start;

    while (count < kBitmapBytes && position < end) {
        const uint8_t flag = bytes[position];
        const auto length = static_cast<uint32_t>(ItemLength(flag));
        const bool literal = ItemKind(flag) == PackBitsItem::Literal;
        const uint32_t taken = literal ? 1 + length : 2;
        if (taken > end - position) break;  // the data end inside this item

        const uint32_t in_row = count % kRowBytes;
        if (in_row + length > kRowBytes) {
            // Row ends strictly inside the item's bytes count .. count + length - 1.
            survey.crossings +=
                static_cast<int>((count + length - 1) / kRowBytes - count / kRowBytes);
            if (!crossed) survey.aligned_rows = static_cast<int>(count / kRowBytes);
            crossed = true;
            if (until == SurveyUntil::FirstCrossing) break;
        } else if (!crossed) {
            row.Add(bytes + position + 1, length, literal);
            if (in_row + length == kRowBytes) {
                const auto index = static_cast<int>(count / kRowBytes);
                if (!row.filler()) {
                    ++survey.content_rows;
                    rows_to_last_content = index + 1;
                    last_content_end = position + taken;
                } else if (index == 0) {
                    survey.first_row_filler = true;
                    if (until == SurveyUntil::FirstCrossing) break;
                }
                row = RowInMaking();
                if (row_ends) row_ends->push_back(position + taken);
            }
        }
        position += taken;
        count += length;
    }

    const auto rows_made = static_cast<int>(std::min<uint32_t>(count, kBitmapBytes) / kRowBytes);
    survey.rows = rows_made;
    survey.data_end = end;
    if (!crossed) {
        survey.aligned_rows = rows_made;
        if (rows_made > rows_to_last_content) {
            survey.rows = rows_to_last_content;
            survey.data_end = last_content_end;
        }
    }
    if (survey.whole()) survey.stream_end = position;
    return survey;
}

}  // namespace queldar
