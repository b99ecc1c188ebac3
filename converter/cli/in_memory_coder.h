// The encoder program's LZW coding run inside this process, from one buffer into another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace queldar::cli {

class InMemoryCoder {
public:
    // The bare code stream of `pixels` (colour indices 0 .. 15). Throws std::runtime_error
    // should the coding fail (it cannot for pixels of the views).
    std::vector<uint8_t> Encode(std::span<const uint8_t> pixels);
};

}  // namespace queldar::cli
