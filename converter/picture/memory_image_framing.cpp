#include "converter/picture/memory_image_framing.h"

#include <algorithm>
#include <array>

#include "converter/picture/memory_image_header.h"
#include "converter/picture/view_pixels.h"

namespace queldar {
namespace {

constexpr uint16_t kVideoSegmentOfMode13 = 0xA000;
constexpr int kMode13RowBytes = 320;

}  // namespace

std::vector<uint8_t> FrameMemoryImage(uint16_t segment, uint16_t offset,
                                      std::span<const uint8_t> memory) {
    const auto length = static_cast<uint16_t>(memory.size());
    const std::array<uint8_t, 7> header = MemoryImageHeader(segment, offset, length);
    std::vector<uint8_t> bytes(header.size() + memory.size());
    std::copy(header.begin(), header.end(), bytes.begin());
    std::copy(memory.begin(), memory.end(), bytes.begin() + header.size());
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
