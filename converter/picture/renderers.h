// The four grey-level views of PictureBitmap: each screen pixel stands for a block of source
// pixels, and its colour index is the number of white pixels in the block (0 is black).
#pragma once

#include <cstdint>
#include <vector>

#include "converter/machine/program_services.h"

namespace pc {
struct Pc;
}

namespace queldar {

// How a view's screen pixels map onto the 576 x 720 bitmap: the block behind screen pixel
// (c, r) starts at source column (column_scale x c) div column_divisor and source row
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

constexpr uint32_t FirstSourceColumn(const BlockMapping& mapping, uint32_t column) {
    return mapping.column_scale * column / mapping.column_divisor;
}
constexpr uint32_t FirstSourceRow(const BlockMapping& mapping, uint32_t row) {
    return mapping.row_scale * row / mapping.row_divisor;
}

// The first source column of every screen column, worked out once per drawing.
std::vector<uint16_t> ColumnTable(const BlockMapping& mapping);

// 640 x 480 x 16 (mode 12): 288 x 360 pixels of 2 x 2 blocks at (2c, 2r), colours 0 .. 4.
void DrawVgaView(pc::Pc& pc, const FarAddress& bitmap);
// 640 x 480 x 16 (mode 12): 360 x 480 pixels of 2 x 2 blocks spread over the whole bitmap.
void DrawXvgaView(pc::Pc& pc, const FarAddress& bitmap);
// 640 x 350 x 16 (mode 9): 384 x 350 pixels of 2 x 2 blocks.
void DrawEgaView(pc::Pc& pc, const FarAddress& bitmap);
// 320 x 200 x 256 (mode 13): 192 x 200 pixels of 3 x 4 blocks, colours 0 .. 12, one byte per
// pixel straight into video memory.
void DrawMcgaView(pc::Pc& pc, const FarAddress& bitmap);

}  // namespace queldar
