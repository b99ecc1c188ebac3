#include "encoder/byte_streams.h"

namespace encoder {

InputState ByteReader::Next(uint8_t& byte) {
    if (index_ == count_) {
        // A short read (the last piece of the file) still holds bytes; only a read that
        // brings nothing ends the input.
        uint16_t bytes_read = 0;
        if (!source_.Read(buffer_.data(), kBufferBytes, bytes_read)) return InputState::kFailed;
        if (bytes_read == 0) return InputState::kEnd;
        if (bytes_read > kBufferBytes) return InputState::kFailed;
        count_ = bytes_read;
        index_ = 0;
    }
    byte = buffer_[index_];
    ++index_;
    return InputState::kByte;
}

}  // namespace encoder
