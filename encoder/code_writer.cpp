#include "encoder/code_writer.h"

namespace encoder {

bool CodeWriter::Flush() {
    const uint32_t index = bit_position_ / 8;
    if (!sink_.Write(buffer_.data(), static_cast<uint16_t>(index))) return false;
    buffer_[0] = buffer_[index];
    bit_position_ %= 8;
    return true;
}

bool CodeWriter::Finish() {
    const uint32_t bytes = (bit_position_ + 7) / 8;
    if (bytes == 0) return true;
    return sink_.Write(buffer_.data(), static_cast<uint16_t>(bytes));
}

}  // namespace encoder
