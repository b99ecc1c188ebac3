// The memory-image files of the 320 x 200 view as bytes: a 7-byte header (0xFD, then the
// segment, offset and length words of the memory saved) before the memory itself.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace queldar {

constexpr uint16_t kMcgaScreenBytes = 64000;  // 200 rows of 320 bytes
constexpr uint16_t kMcgaPaletteBytes = 768;   // 256 colours of red, green, blue
// Where the program's palette table starts once its start-up has reserved its three tables.
constexpr uint16_t kPaletteTableSegment = 0x2966;
constexpr uint16_t kPaletteTableOffset = 0x0002;

std::vector<uint8_t> FrameMemoryImage(uint16_t segment, uint16_t offset,
                                      std::span<const uint8_t> memory);

// The .bld file: mode 13's screen memory with the 192 x 200 view at its top left.
std::vector<uint8_t> McgaScreenImage(std::span<const uint8_t> view_pixels);
// The .plt file: the palette table, its colours 0 .. 15 captured and the rest zero.
std::vector<uint8_t> McgaPaletteImage(std::span<const uint8_t, 48> colours);

}  // namespace queldar
