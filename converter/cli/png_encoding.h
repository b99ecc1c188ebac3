// The whole page as a PNG of one bit per pixel, grey scale (0 black, 1 white).
#pragma once

#include <cstdint>
#include <vector>

namespace queldar::cli {

// `bitmap`: `height` rows of `width` / 8 bytes, the leftmost pixel in bit 7, 1 for black.
std::vector<uint8_t> EncodeOneBitPng(const uint8_t* bitmap, int width, int height);

}  // namespace queldar::cli
