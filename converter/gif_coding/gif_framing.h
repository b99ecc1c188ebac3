// The GIF file around a code stream: the stream in data sub-blocks of 255 bytes (the last one
// shorter), then the block terminator and the trailer. The interactive save writes it a block at
// a time; the command line frames a whole file in memory.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace queldar {

// The saves' own ending: terminator, trailer and two zero bytes after it.
constexpr std::array<uint8_t, 4> kSavedGifTail = {0x00, 0x3B, 0x00, 0x00};
// The plain ending: terminator and trailer.
constexpr std::array<uint8_t, 2> kPlainGifTail = {0x00, 0x3B};

// One data sub-block: its count byte, then `data` (1 .. 255 bytes of the stream).
void AppendDataBlock(std::vector<uint8_t>& gif, std::span<const uint8_t> data);

// The header, the whole stream in sub-blocks, and the tail.
std::vector<uint8_t> FrameGif(std::span<const uint8_t> header, std::span<const uint8_t> stream,
                              std::span<const uint8_t> tail);

// The header of a GIF87a of two colours, index 0 white and 1 black, the image filling the
// screen; its code stream is a TwoColourCoder's.
std::vector<uint8_t> TwoColourGifHeader(uint16_t width, uint16_t height);

}  // namespace queldar
