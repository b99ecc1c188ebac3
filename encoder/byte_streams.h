// The seam between the coder and the files it works on. The coder takes raw pixels from a
// ByteSource and gives its packed code stream to a ByteSink; the program joins these to the
// PC's DOS handles (dos_files.h). Anything else that moves bytes can stand in for the files.
// The block reader hands the raw pixels to the coder a buffer at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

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

enum class InputState { kBlock, kEnd, kFailed };

class BlockReader {
public:
    // Large reads: the fewer calls into the PC's DOS, the less of the time goes to them.
    static constexpr uint16_t kBufferBytes = 32 * 1024;

    explicit BlockReader(ByteSource& source);

    // kBlock with the next 1 .. kBufferBytes bytes at `bytes`, valid until the next call;
    // kEnd once a read returns 0 bytes; kFailed when a read fails.
    InputState Next(const uint8_t*& bytes, size_t& count);

private:
    ByteSource& source_;
    std::unique_ptr<uint8_t[]> buffer_;
};

}  // namespace encoder
