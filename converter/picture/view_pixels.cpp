#include "converter/picture/view_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "converter/picture/packbits.h"

namespace queldar {

const BlockMapping& MappingOf(View view) {
    switch (view) {
        case View::Xvga:
            return kXvgaMapping;
        case View::Ega:
            return kEgaMapping;
        case View::Mcga:
            return kMcgaMapping;
        case View::Vga:
            break;
    }
    return kVgaMapping;
}

std::vector<uint16_t> ColumnTable(const BlockMapping& mapping) {
    std::vector<uint16_t> table(static_cast<size_t>(mapping.screen_columns));
    for (int c = 0; c < mapping.screen_columns; ++c)
        table[c] = static_cast<uint16_t>(FirstSourceColumn(mapping, static_cast<uint32_t>(c)));
    return table;
}

namespace {

// For each byte of the bitmap, its eight pixels as 1 for white and 0 for black, one byte per
// pixel in the order of the pixels.
struct WhiteBytes {
    std::array<std::array<uint8_t, 8>, 256> of{};
    constexpr WhiteBytes() {
        for (int value = 0; value < 256; ++value)
            for (int bit = 0; bit < 8; ++bit)
                of[value][bit] = static_cast<uint8_t>(((value >> (7 - bit)) & 1) ^ 1);
    }
};
constexpr WhiteBytes kWhiteBytes;

}  // namespace

ViewRows::ViewRows(const uint8_t* bitmap, const BlockMapping& mapping)
    : bitmap_(bitmap),
      mapping_(mapping),
      columns_(ColumnTable(mapping)),
      // The VGA view's blocks are the bitmap's column pairs in order: four pixels from each
      // word, with the lowest byte lane the leftmost column.
      pairs_in_order_(std::endian::native == std::endian::little && mapping.block_width == 2 &&
                      mapping.column_scale == 2 * mapping.column_divisor &&
                      mapping.screen_columns * 2 == kBitmapRowBytes * 8) {}

void ViewRows::Row(int r, uint8_t* out) {
    // The white pixels of each source column within the block's rows, eight columns added at
    // once in a 64-bit word (a column holds at most 4), then summed over the block's columns.
    const uint32_t y0 = FirstSourceRow(mapping_, static_cast<uint32_t>(r));
    eight_columns_.fill(0);
    for (int dy = 0; dy < mapping_.block_height; ++dy) {
        const uint8_t* row = bitmap_ + kBitmapRowBytes * (y0 + dy);
        for (int i = 0; i < kBitmapRowBytes; ++i) {
            uint64_t whites = 0;
            std::memcpy(&whites, kWhiteBytes.of[row[i]].data(), sizeof whites);
            eight_columns_[i] += whites;
        }
    }
    if (pairs_in_order_) {
        for (int i = 0; i < kBitmapRowBytes; ++i, out += 4) {
            // Each even byte lane takes the sum of its pair, then the four move together.
            uint64_t sums = eight_columns_[i];
            sums = (sums + (sums >> 8)) & 0x00FF00FF00FF00FFu;
            sums = (sums | (sums >> 8)) & 0x0000FFFF0000FFFFu;
            sums = (sums | (sums >> 16)) & 0x00000000FFFFFFFFu;
            const auto four = static_cast<uint32_t>(sums);
            std::memcpy(out, &four, sizeof four);
        }
        return;
    }
    std::memcpy(column_whites_.data(), eight_columns_.data(), column_whites_.size());
    if (mapping_.block_width == 2) {  // the 16-colour views, worth a loop of their own
        for (int c = 0; c < mapping_.screen_columns; ++c) {
            const uint8_t* first = column_whites_.data() + columns_[c];
            *out++ = static_cast<uint8_t>(first[0] + first[1]);
        }
        return;
    }
    for (int c = 0; c < mapping_.screen_columns; ++c) {
        const uint8_t* first = column_whites_.data() + columns_[c];
        int count = 0;
        for (int dx = 0; dx < mapping_.block_width; ++dx) count += first[dx];
        *out++ = static_cast<uint8_t>(count);
    }
}

std::vector<uint8_t> ViewPixels(const uint8_t* bitmap, const BlockMapping& mapping) {
    std::vector<uint8_t> pixels(static_cast<size_t>(mapping.screen_columns) *
                                static_cast<size_t>(mapping.screen_rows));
    ViewRows rows(bitmap, mapping);
    for (int r = 0; r < mapping.screen_rows; ++r)
        rows.Row(r, pixels.data() + static_cast<size_t>(r) * mapping.screen_columns);
    return pixels;
}

SavedRows::SavedRows(const uint8_t* bitmap, View view)
    : area_(SavedAreaOf(view)),
      drawn_columns_(MappingOf(view).screen_columns),
      rows_(bitmap, MappingOf(view)) {}

void SavedRows::Row(int r, uint8_t* out) {
    rows_.Row(r, out);
    std::fill(out + drawn_columns_, out + area_.picture_width, uint8_t{0});
}

SavedArea SavedAreaOf(View view) {
    switch (view) {
        case View::Xvga:
            return {640, 480, 384, 480};
        case View::Ega:
            return {640, 350, 384, 350};
        case View::Mcga:
            return {320, 200, 192, 200};
        case View::Vga:
            break;
    }
    return {640, 480, 288, 360};
}

}  // namespace queldar
