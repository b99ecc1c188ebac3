#include "converter/picture/renderers.h"

#include <array>

#include "converter/picture/planar_pixel.h"
#include "converter/picture/unpack_picture.h"
#include "pc/pc.h"

namespace queldar {
namespace {

constexpr int kMcgaRowBytes = 320;

using SourceRow = std::array<uint8_t, kBitmapRowBytes>;

// The whole of source row y, read once per screen row rather than once per pixel.
SourceRow ReadSourceRow(const pc::Memory& memory, uint32_t bitmap_start, uint32_t y) {
    SourceRow row;
    const uint32_t start = bitmap_start + kBitmapRowBytes * y;
    for (int i = 0; i < kBitmapRowBytes; ++i) row[i] = memory.ReadLinear(start + i);
    return row;
}

// 1 when source pixel x of the row is white (its bit is 0).
int White(const SourceRow& row, uint32_t x) {
    return ((row[x >> 3] >> (7 - (x & 7))) & 1) ^ 1;
}

// The three 16-colour views: a 2 x 2 block per screen pixel, drawn through PlanarPixel.
template <typename FirstColumn>
void DrawTwoByTwoView(pc::Pc& pc, const FarAddress& bitmap, const BlockMapping& mapping,
                      FirstColumn first_column) {
    const uint32_t start = LinearOf(bitmap);
    for (int16_t r = 0; r < mapping.screen_rows; ++r) {
        const uint32_t y0 = FirstSourceRow(mapping, static_cast<uint32_t>(r));
        const SourceRow top = ReadSourceRow(pc.memory, start, y0);
        const SourceRow bottom = ReadSourceRow(pc.memory, start, y0 + 1);
        for (int16_t c = 0; c < mapping.screen_columns; ++c) {
            const uint32_t x0 = first_column(c);
            const auto count = static_cast<int16_t>(White(top, x0) + White(top, x0 + 1) +
                                                    White(bottom, x0 + 1) + White(bottom, x0));
            PlanarPixel(pc, c, r, count);
        }
    }
}

template <const BlockMapping& kMapping>
void DrawTabledView(pc::Pc& pc, const FarAddress& bitmap) {
    const std::vector<uint16_t> columns = ColumnTable(kMapping);
    DrawTwoByTwoView(pc, bitmap, kMapping, [&columns](int c) { return uint32_t{columns[c]}; });
}

}  // namespace

std::vector<uint16_t> ColumnTable(const BlockMapping& mapping) {
    std::vector<uint16_t> table(static_cast<size_t>(mapping.screen_columns));
    for (int c = 0; c < mapping.screen_columns; ++c)
        table[c] = static_cast<uint16_t>(FirstSourceColumn(mapping, static_cast<uint32_t>(c)));
    return table;
}

void DrawVgaView(pc::Pc& pc, const FarAddress& bitmap) {
    // Every source pixel is used exactly once: the block of column c starts at 2c.
    DrawTwoByTwoView(pc, bitmap, kVgaMapping, [](int c) { return 2 * static_cast<uint32_t>(c); });
}

void DrawXvgaView(pc::Pc& pc, const FarAddress& bitmap) {
    DrawTabledView<kXvgaMapping>(pc, bitmap);
}

void DrawEgaView(pc::Pc& pc, const FarAddress& bitmap) {
    DrawTabledView<kEgaMapping>(pc, bitmap);
}

void DrawMcgaView(pc::Pc& pc, const FarAddress& bitmap) {
    const std::vector<uint16_t> columns = ColumnTable(kMcgaMapping);
    const uint32_t start = LinearOf(bitmap);
    for (int r = 0; r < kMcgaMapping.screen_rows; ++r) {
        const uint32_t y0 = FirstSourceRow(kMcgaMapping, static_cast<uint32_t>(r));
        std::array<SourceRow, 4> rows;
        for (uint32_t i = 0; i < rows.size(); ++i)
            rows[i] = ReadSourceRow(pc.memory, start, y0 + i);
        for (int c = 0; c < kMcgaMapping.screen_columns; ++c) {
            const uint32_t x0 = columns[c];
            int count = 0;
            for (const SourceRow& row : rows)
                count += White(row, x0) + White(row, x0 + 1) + White(row, x0 + 2);
            pc.memory.Write(kVideoSegment, static_cast<uint16_t>(kMcgaRowBytes * r + c),
                            static_cast<uint8_t>(count));
        }
    }
}

}  // namespace queldar
