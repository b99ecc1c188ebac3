#include "encoder/dos_files.h"

namespace encoder {

bool DosFileSource::Read(uint8_t* buffer, uint16_t count, uint16_t& bytes_read) {
    bytes_read = 0;
    return dos_.Read(handle_, buffer, count, bytes_read) == pc::dos::kOk;
}

bool DosFileSink::Write(const uint8_t* buffer, uint16_t count) {
    uint16_t bytes_written = 0;
    if (dos_.Write(handle_, buffer, count, bytes_written) != pc::dos::kOk) return false;
    return bytes_written == count;
}

}  // namespace encoder
