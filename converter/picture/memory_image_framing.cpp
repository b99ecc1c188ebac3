#include "converter/picture/memory_image_framing.h"

#include <algorithm>

#include "converter/picture/view_pixels.h"

namespace queldar {
namespace {

constexpr uint16_t kVideoSegmentOfMode13 = 0xA000;
constexpr int kMode13RowBytes = 320;

}  // namespace

std::vector<uint8_t> FrameMemoryImage(uint16_t segment, uint16_t offset,
                                      std::span<const uint8_t> memory) {
    const auto length = static_cast<uint16_t>(memory.size());
    const uint8_t header[] = {0xFD,
                              static_cast<uint8_t>(segment & 0xFF),
                              static_cast<uint8_t>(segment >> 8),
                              static_cast<uint8_t>(offset & 0xFF),
                              static_cast<uint8_t>(offset >> 8),
                              static_cast<uint8_t>(length & 0xFF),
                              static_cast<uint8_t>(length >> 8)};
    std::vector<uint8_t> bytes(sizeof header + memory.size());
    std::copy(std::begin(header), std::end(header), bytes.begin());
    std::copy(memory.begin(), memory.end(), bytes.begin() + sizeof header);
    return bytes;
}

std::vector<uint8_t> McgaScreenImage(std::span<const uint8_t> view_pixels) {
    std::vector<uint8_t> screen(kMcgaScreenBytes, 0);
    const int columns = kMcgaMapping.screen_columns;
    for (int r = 0; r < kMcgaMapping.screen_rows; ++r)
        std::copy_n(view_pixels.begin() + r * columns, columns,
                    screen.begin() + r * kMode13RowBytes);
    return FrameMemoryImage(kVideoSegmentOfMode13, 0, screen);
}

std::vector<uint8_t> McgaPaletteImage(std::span<const uint8_t, 48> colours) {
    std::vector<uint8_t> table(kMcgaPaletteBytes, 0);
    std::copy(colours.begin(), colours.end(), table.begin());
    return FrameMemoryImage(kPaletteTableSegment, kPaletteTableOffset, table);
}

}  // namespace queldar
