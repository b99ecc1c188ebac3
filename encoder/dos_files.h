// The program's file layer: the input and output of the coder joined to files opened through
// the PC's DOS, so that names with a drive ("b:temp.raw") reach the drive they name.
#pragma once

#include <cstdint>

#include "encoder/byte_streams.h"
#include "pc/dos/dos.h"

namespace encoder {

class DosFileSource : public ByteSource {
public:
    DosFileSource(pc::dos::Dos& dos, uint16_t handle) : dos_(dos), handle_(handle) {}
    bool Read(uint8_t* buffer, uint16_t count, uint16_t& bytes_read) override;

private:
    pc::dos::Dos& dos_;
    uint16_t handle_;
};

class DosFileSink : public ByteSink {
public:
    DosFileSink(pc::dos::Dos& dos, uint16_t handle) : dos_(dos), handle_(handle) {}
    bool Write(const uint8_t* buffer, uint16_t count) override;

private:
    pc::dos::Dos& dos_;
    uint16_t handle_;
};

}  // namespace encoder
