// The four grey-level views of the 576 x 720 bitmap as pure functions: each shown pixel
// stands for a block of source pixels, and its colour index is the number of white pixels in
// the block (0 is black). The renderers draw these values on the PC's screen; the command
// line saves them as they are.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "converter/picture/packbits.h"

namespace queldar {

enum class View { Vga, Xvga, Ega, Mcga };

// How a view's screen pixels map onto the bitmap: the block behind screen pixel (c, r)
// starts at source column (column_scale x c) div column_divisor and source row
// (row_scale x r) div row_divisor, products in 32 bits.
struct BlockMapping {
    int screen_columns;
    int screen_rows;
    int block_width;
    int block_height;
    uint32_t column_scale, column_divisor;
    uint32_t row_scale, row_divisor;
};

constexpr BlockMapping kVgaMapping{288, 360, 2, 2, 2, 1, 2, 1};
constexpr BlockMapping kXvgaMapping{360, 480, 2, 2, 574, 359, 718, 479};
constexpr BlockMapping kEgaMapping{384, 350, 2, 2, 574, 384, 718, 350};
constexpr BlockMapping kMcgaMapping{192, 200, 3, 4, 571, 192, 715, 200};

const BlockMapping& MappingOf(View view);

constexpr uint32_t FirstSourceColumn(const BlockMapping& mapping, uint32_t column) {
    return mapping.column_scale * column / mapping.column_divisor;
}
constexpr uint32_t FirstSourceRow(const BlockMapping& mapping, uint32_t row) {
    return mapping.row_scale * row / mapping.row_divisor;
}

// The first source column of every screen column, worked out once per drawing.
std::vector<uint16_t> ColumnTable(const BlockMapping& mapping);

// The drawn pixels row by row, screen_columns x screen_rows colour indices. `bitmap` holds
// the 51,840 bytes of the picture, 72 per row, the leftmost pixel in bit 7, 1 for black.
std::vector<uint8_t> ViewPixels(const uint8_t* bitmap, const BlockMapping& mapping);

// The same one row at a time, for a caller that need not hold them all.
class ViewRows {
public:
    ViewRows(const uint8_t* bitmap, const BlockMapping& mapping);
    // The screen_columns colour indices of row r (0 .. screen_rows - 1) into `out`.
    void Row(int r, uint8_t* out);

private:
    const uint8_t* bitmap_;
    const BlockMapping& mapping_;
    std::vector<uint16_t> columns_;
    bool pairs_in_order_;
    std::array<uint64_t, kBitmapRowBytes> eight_columns_{};
    std::array<uint8_t, kBitmapRowBytes * 8> column_whites_{};
};

// What a save of the view writes: the logical screen and the saved part of it from the top
// left. The XVGA view saves 384 columns of which 360 are drawn; the rest stay black.
struct SavedArea {
    uint16_t screen_width, screen_height;
    uint16_t picture_width, picture_height;
};
SavedArea SavedAreaOf(View view);

// The saved pixels of the view one row at a time: the drawn ones, widened with black to the
// saved width.
class SavedRows {
public:
    SavedRows(const uint8_t* bitmap, View view);
    const SavedArea& area() const { return area_; }
    // The picture_width colour indices of row r (0 .. picture_height - 1) into `out`.
    void Row(int r, uint8_t* out);

private:
    SavedArea area_;
    int drawn_columns_;
    ViewRows rows_;
};

}  // namespace queldar
