// An LZW coder written for plainness, not speed: a hash map for the strings and a vector of
// bits. The encoder program's code stream must equal its output byte for byte, so every
// change to the program's fast coding is checked on all the benchmark's pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace bench {

// The bare code stream of 16-colour pixels (minimum code size 4): clear code, codes of 5 to
// 12 bits least significant bit first, a clear code at 12 bits whenever the table is full,
// the end code, zero bits up to a whole byte.
std::vector<uint8_t> ReferenceCodeStream(const std::vector<uint8_t>& pixels);

}  // namespace bench
