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
    bool Put(uint16_t code, uint16_t width_bits) {
        if (!HasRoom() && !Flush()) return false;
        PutInRoom(code, width_bits);
        return true;
    }
    // Whether a code can go into the buffer without emptying it first.
    bool HasRoom() const { return bit_position_ < kFlushByte * 8u; }
    // Put, when HasRoom.
    void PutInRoom(uint16_t code, uint16_t width_bits) {
        const uint32_t position = bit_position_;
        bit_position_ = position + width_bits;
        // One shift and a three-byte store. The bits above a code are zero, so the store
        // leaves clean zero bits behind it and the buffer never needs clearing.
        const uint32_t index = position / 8;
        const uint32_t shifted = uint32_t{code} << (position % 8);
        buffer_[index] = static_cast<uint8_t>(buffer_[index] | (shifted & 0xFF));
        buffer_[index + 1] = static_cast<uint8_t>((shifted >> 8) & 0xFF);
        buffer_[index + 2] = static_cast<uint8_t>((shifted >> 16) & 0xFF);
    }
    // Writes out the bytes that hold bits, the last one filled up with zero bits.
    bool Finish();

private:
    // Writes out every byte before the one the next code starts in; that byte carries its
    // first bits over to the front of the buffer.
    bool Flush();

    ByteSink& sink_;
    // The byte a code starts in holds only the bits of earlier codes (zero above them), so
    // it may be or-ed into; the buffer starts out all zero.
    std::array<uint8_t, kBufferBytes> buffer_{};
    uint32_t bit_position_ = 0;  // bits held in the buffer
};

}  // namespace encoder
