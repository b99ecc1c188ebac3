// The code writer: packs codes of 5 to 12 bits, least significant bit first, into a 1024-byte
// output buffer and writes the buffer out in pieces of 1020 or 1021 bytes.
#pragma once

#include <array>
#include <cstdint>

#include "encoder/byte_streams.h"

namespace encoder {

class CodeWriter {
public:
    static constexpr uint16_t kBufferBytes = 1024;
    // A code that would start at this byte or later first empties the buffer, so the three-byte
    // store of a 12-bit code at any bit offset always fits.
    static constexpr uint16_t kFlushByte = 1020;

    explicit CodeWriter(ByteSink& sink) : sink_(sink) {}

    // Both return false when a write to the sink came up short; nothing more may be written.
    // `code` must be below 2 to the power of `width_bits`.
    bool Put(uint16_t code, uint16_t width_bits);
    // Writes out the bytes that hold bits, the last one filled up with zero bits.
    bool Finish();

private:
    ByteSink& sink_;
    std::array<uint8_t, kBufferBytes> buffer_{};
    uint16_t bit_position_ = 0;  // bits held in the buffer
};

}  // namespace encoder
