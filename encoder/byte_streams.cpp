#include "encoder/byte_streams.h"

namespace encoder {

BlockReader::BlockReader(ByteSource& source)
    : source_(source), buffer_(new uint8_t[kBufferBytes]) {}

InputState BlockReader::Next(const uint8_t*& bytes, size_t& count) {
    // A short read (the last piece of the file) still holds bytes; only a read that brings
    // nothing ends the input.
    uint16_t bytes_read = 0;
    if (!source_.Read(buffer_.get(), kBufferBytes, bytes_read)) return InputState::kFailed;
    if (bytes_read == 0) return InputState::kEnd;
    if (bytes_read > kBufferBytes) return InputState::kFailed;
    bytes = buffer_.get();
    count = bytes_read;
    return InputState::kBlock;
}

}  // namespace encoder
