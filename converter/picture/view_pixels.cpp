#include "converter/picture/view_pixels.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "converter/picture/unpack_picture.h"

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

std::vector<uint8_t> ViewPixels(const uint8_t* bitmap, const BlockMapping& mapping) {
    const std::vector<uint16_t> columns = ColumnTable(mapping);
    std::vector<uint8_t> pixels(static_cast<size_t>(mapping.screen_columns) *
                                static_cast<size_t>(mapping.screen_rows));
    uint8_t* out = pixels.data();
    // The white pixels of each source column within the block's rows, eight columns added at
    // once in a 64-bit word (a column holds at most 4), then summed over the block's columns.
    std::array<uint64_t, kBitmapRowBytes> eight_columns{};
    std::array<uint8_t, kBitmapRowBytes * 8> column_whites{};
    // The VGA view's blocks are the bitmap's column pairs in order: four pixels from each
    // word, with the lowest byte lane the leftmost column.
    const bool pairs_in_order = std::endian::native == std::endian::little &&
                                mapping.block_width == 2 &&
                                mapping.column_scale == 2 * mapping.column_divisor &&
                                mapping.screen_columns * 2 == kBitmapRowBytes * 8;
    for (int r = 0; r < mapping.screen_rows; ++r) {
        const uint32_t y0 = FirstSourceRow(mapping, static_cast<uint32_t>(r));
        eight_columns.fill(0);
        for (int dy = 0; dy < mapping.block_height; ++dy) {
            const uint8_t* row = bitmap + kBitmapRowBytes * (y0 + dy);
            for (int i = 0; i < kBitmapRowBytes; ++i) {
                uint64_t whites = 0;
                std::memcpy(&whites, kWhiteBytes.of[row[i]].data(), sizeof whites);
                eight_columns[i] += whites;
            }
        }
        if (pairs_in_order) {
            for (int i = 0; i < kBitmapRowBytes; ++i, out += 4) {
                // Each even byte lane takes the sum of its pair, then the four move together.
                uint64_t sums = eight_columns[i];
                sums = (sums + (sums >> 8)) & 0x00FF00FF00FF00FFu;
                sums = (sums | (sums >> 8)) & 0x0000FFFF0000FFFFu;
                sums = (sums | (sums >> 16)) & 0x00000000FFFFFFFFu;
                const auto four = static_cast<uint32_t>(sums);
                std::memcpy(out, &four, sizeof four);
            }
            continue;
        }
        std::memcpy(column_whites.data(), eight_columns.data(), column_whites.size());
        if (mapping.block_width == 2) {  // the 16-colour views, worth a loop of their own
            for (int c = 0; c < mapping.screen_columns; ++c) {
                const uint8_t* first = column_whites.data() + columns[c];
                *out++ = static_cast<uint8_t>(first[0] + first[1]);
            }
            continue;
        }
        for (int c = 0; c < mapping.screen_columns; ++c) {
            const uint8_t* first = column_whites.data() + columns[c];
            int count = 0;
            for (int dx = 0; dx < mapping.block_width; ++dx) count += first[dx];
            *out++ = static_cast<uint8_t>(count);
        }
    }
    return pixels;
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

std::vector<uint8_t> SavedPixels(const uint8_t* bitmap, View view) {
    const BlockMapping& mapping = MappingOf(view);
    const SavedArea area = SavedAreaOf(view);
    std::vector<uint8_t> drawn = ViewPixels(bitmap, mapping);
    if (area.picture_width == mapping.screen_columns) return drawn;
    std::vector<uint8_t> saved(size_t{area.picture_width} * area.picture_height, 0);
    for (int r = 0; r < mapping.screen_rows; ++r)
        std::copy_n(drawn.begin() + r * mapping.screen_columns, mapping.screen_columns,
                    saved.begin() + r * area.picture_width);
    return saved;
}

}  // namespace queldar
