// The fixed parts of the GIF87a file around the code stream: the 72-byte header (signature,
// logical screen, 16-colour table, image descriptor, minimum code size) and the tail.
#pragma once

#include <array>
#include <cstdint>

namespace queldar {

constexpr int kGifHeaderBytes = 72;
constexpr int kBlockDataBytes = 255;

// palette: colours 0 .. 15 as red, green, blue levels 0 .. 63, written as 8-bit levels.
std::array<uint8_t, kGifHeaderBytes> BuildGifHeader(const std::array<uint8_t, 48>& palette,
                                                    uint16_t screen_width, uint16_t screen_height,
                                                    uint16_t picture_width,
                                                    uint16_t picture_height);

// The length of the GIF file for a code stream of `stream_bytes`.
uint32_t GifFileBytes(uint32_t stream_bytes);

}  // namespace queldar
