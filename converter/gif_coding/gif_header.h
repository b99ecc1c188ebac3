// The fixed parts of the GIF87a file around the code stream: the 72-byte header (signature,
// logical screen, 16-colour table, image descriptor, minimum code size) and the tail.
#pragma once

#include <array>
#include <cstdint>

namespace queldar {

constexpr int kGifHeaderBytes = 72;
constexpr int kBlockDataBytes = 255;

// The 16 colours as the GIF's colour table holds them: `palette`'s red, green and blue levels
// 0 .. 63 as 8-bit levels. A view's picture written in other forms keeps these colours.
std::array<uint8_t, 48> GifColourTable(const std::array<uint8_t, 48>& palette);

// palette: colours 0 .. 15 as red, green, blue levels 0 .. 63, as GifColourTable writes them.
std::array<uint8_t, kGifHeaderBytes> BuildGifHeader(const std::array<uint8_t, 48>& palette,
                                                    uint16_t screen_width, uint16_t screen_height,
                                                    uint16_t picture_width,
                                                    uint16_t picture_height);

// The length of the GIF file for a code stream of `stream_bytes`.
uint32_t GifFileBytes(uint32_t stream_bytes);

}  // namespace queldar
