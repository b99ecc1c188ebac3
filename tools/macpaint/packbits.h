// Our PackBits packer, as MacPaint packs its pictures: every row of 72 bytes on its own, into
// literals (flag n - 1, then n bytes, n = 1 .. 128) and runs (flag 257 - n, then the byte,
// n = 2 .. 128). Flag 128 is never written.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace macpaint {

class MonoBitmap;

// Packs one block of bytes (a row) and appends the items to `out`.
void PackBits(std::span<const uint8_t> bytes, std::vector<uint8_t>& out);

// The packed picture: its 720 rows one after another.
std::vector<uint8_t> PackPicture(const MonoBitmap& bitmap);

}  // namespace macpaint
