// The seam between the coder and the files it works on. The coder takes raw pixels from a
// ByteSource and gives its packed code stream to a ByteSink; the program joins these to the
// PC's DOS handles (dos_files.h). Anything else that moves bytes can stand in for the files.
// The byte reader hands out the raw pixels one at a time from a 1024-byte input buffer.
#pragma once

#include <array>
#include <cstdint>

namespace encoder {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    // Reads up to `count` bytes. Fewer bytes than asked is not the end of the input; a read
    // of 0 bytes is. Returns false when the read itself failed.
    virtual bool Read(uint8_t* buffer, uint16_t count, uint16_t& bytes_read) = 0;
};

class ByteSink {
public:
    virtual ~ByteSink() = default;
    // Returns true only when every one of the `count` bytes was written: a write that comes
    // up short is how a full disk shows.
    virtual bool Write(const uint8_t* buffer, uint16_t count) = 0;
};

enum class InputState { kByte, kEnd, kFailed };

class ByteReader {
public:
    static constexpr uint16_t kBufferBytes = 1024;

    explicit ByteReader(ByteSource& source) : source_(source) {}

    // kByte with the next byte in `byte`; kEnd once a read returns 0 bytes; kFailed when a
    // read fails.
    InputState Next(uint8_t& byte);

private:
    ByteSource& source_;
    std::array<uint8_t, kBufferBytes> buffer_{};
    uint16_t index_ = 0;  // next byte to hand out
    uint16_t count_ = 0;  // bytes held in the buffer
};

}  // namespace encoder
