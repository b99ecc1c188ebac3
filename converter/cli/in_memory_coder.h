// The encoder program's LZW coding run inside this process, from one buffer into another.
// Each worker keeps one coder: the code table lives in a PC memory of the coder's own.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "pc/memory.h"

namespace queldar::cli {

class InMemoryCoder {
public:
    // The bare code stream of `pixels` (colour indices 0 .. 15). Throws std::runtime_error
    // should the coding fail (it cannot for pixels of the views).
    std::vector<uint8_t> Encode(std::span<const uint8_t> pixels);

private:
    pc::Memory memory_;
};

}  // namespace queldar::cli
