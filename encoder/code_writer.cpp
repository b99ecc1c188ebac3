#include "encoder/code_writer.h"

namespace encoder {

bool CodeWriter::Put(uint16_t code, uint16_t width_bits) {
    const uint16_t position = bit_position_;
    bit_position_ = static_cast<uint16_t>(bit_position_ + width_bits);
    uint16_t index = position / 8;
    const uint16_t offset = position % 8;
    if (index >= kFlushByte) {
        // Everything before the byte this code starts in is complete; that byte carries its
        // first bits over to the front of the buffer.
        if (!sink_.Write(buffer_.data(), index)) return false;
        buffer_[0] = buffer_[index];
        bit_position_ = static_cast<uint16_t>(offset + width_bits);
        index = 0;
    }
    // One shift and a three-byte store. The bits above a code are zero, so the store leaves
    // clean zero bits behind it and the buffer never needs clearing.
    const uint32_t shifted = uint32_t{code} << offset;
    const auto low = static_cast<uint8_t>(shifted & 0xFF);
    buffer_[index] = offset == 0 ? low : static_cast<uint8_t>(buffer_[index] | low);
    buffer_[index + 1] = static_cast<uint8_t>((shifted >> 8) & 0xFF);
    buffer_[index + 2] = static_cast<uint8_t>((shifted >> 16) & 0xFF);
    return true;
}

bool CodeWriter::Finish() {
    const uint16_t bytes = (bit_position_ + 7) / 8;
    if (bytes == 0) return true;
    return sink_.Write(buffer_.data(), bytes);
}

}  // namespace encoder
