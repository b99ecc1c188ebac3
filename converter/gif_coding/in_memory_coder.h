// The encoder program's LZW coding run inside this process, from one buffer into another.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace encoder {
class ByteSource;
class CodeTable;
}  // namespace encoder

namespace queldar {

// One per thread: it keeps its code table from one picture to the next.
class InMemoryCoder {
public:
    InMemoryCoder();
    ~InMemoryCoder();
    InMemoryCoder(const InMemoryCoder&) = delete;
    InMemoryCoder& operator=(const InMemoryCoder&) = delete;

    // The bare code stream of the `count` pixels (colour indices 0 .. 15) that `pixels` makes
    // as the coder reads them; `count` sizes the stream's buffer. Throws std::runtime_error
    // should the coding fail (it cannot for pixels of the views).
    std::vector<uint8_t> Encode(encoder::ByteSource& pixels, size_t count);

private:
    // Its memory comes from the kernel: mapped once, not once per picture, so that threads
    // coding at once do not wait on each other's maps and unmaps.
    std::unique_ptr<encoder::CodeTable> table_;
};

}  // namespace queldar
