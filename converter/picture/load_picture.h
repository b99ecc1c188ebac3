// Loading the chosen picture file into FileDataBuffer and unpacking it into PictureBitmap.
#pragma once

#include <array>
#include <cstdint>

namespace queldar {

struct Environment;
struct ConverterState;

constexpr int kMacBinaryPrefixBytes = 128;
constexpr int kMacPaintHeaderBytes = 512;

// Whether the first 128 bytes of a file are a MacBinary prefix, which pictures that were
// carried over from a Macintosh have in front of their MacPaint header: byte 0 is 0, byte 1
// (the name's length) 1 .. 63, and bytes 74 and 82 are 0.
bool LooksLikeMacBinary(const std::array<uint8_t, kMacBinaryPrefixBytes>& first_bytes);

// Clears the view, reads the file named by MacPicName, shows "Decoding ..." (from which on
// the section is 100) and unpacks the picture. The viewer menu follows.
//
// The header is 640 bytes after a MacBinary prefix and 512 bytes without one; everything
// after it is loaded, at most the 52,000 bytes of FileDataBuffer, and the rest of the buffer
// is zero, so a short or damaged file decodes to white where its data end and never shows
// what an earlier picture or save left there.
void LoadPicture(Environment& env, ConverterState& state);

}  // namespace queldar
