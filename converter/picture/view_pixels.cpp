#include "converter/picture/view_pixels.h"

#include <algorithm>

#include "converter/picture/unpack_picture.h"

namespace queldar {
namespace {

// 1 when source pixel x of the row is white (its bit is 0).
int White(const uint8_t* row, uint32_t x) {
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) ^ 1;
}

}  // namespace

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

std::vector<uint8_t> ViewPixels(const uint8_t* bitmap, const BlockMapping& mapping) {
    const std::vector<uint16_t> columns = ColumnTable(mapping);
    std::vector<uint8_t> pixels(static_cast<size_t>(mapping.screen_columns) *
                                static_cast<size_t>(mapping.screen_rows));
    uint8_t* out = pixels.data();
    for (int r = 0; r < mapping.screen_rows; ++r) {
        const uint32_t y0 = FirstSourceRow(mapping, static_cast<uint32_t>(r));
        for (int c = 0; c < mapping.screen_columns; ++c) {
            const uint32_t x0 = columns[c];
            int count = 0;
            for (int dy = 0; dy < mapping.block_height; ++dy) {
                const uint8_t* row = bitmap + kBitmapRowBytes * (y0 + dy);
                for (int dx = 0; dx < mapping.block_width; ++dx) count += White(row, x0 + dx);
            }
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
