// The encoder program's LZW coding run inside this process, from one buffer into another.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace encoder {
class ByteSource;
}

namespace queldar::cli {

class InMemoryCoder {
public:
    // The bare code stream of `pixels` (colour indices 0 .. 15). Throws std::runtime_error
    // should the coding fail (it cannot for pixels of the views).
    std::vector<uint8_t> Encode(std::span<const uint8_t> pixels);
    // The same for pixels that `pixels` makes as the coder reads them; `count` of them, which
    // sizes the stream's buffer.
    std::vector<uint8_t> Encode(encoder::ByteSource& pixels, size_t count);
};

}  // namespace queldar::cli
