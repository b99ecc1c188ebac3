// The fields of a MacBinary prefix that reading a picture behind it needs: which version it
// claims, whether its CRC holds, the data fork's length and the recorded file type.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace queldar {

enum class MacBinaryVersion { I, II, III };

struct MacBinaryFields {
    MacBinaryVersion version = MacBinaryVersion::I;
    bool crc_matches = true;  // MacBinary I has no CRC: always true
    uint32_t data_fork_bytes = 0;
    std::array<char, 4> type{};
    bool picture_type() const;  // "PNTG"
};

// The fields of the first 128 bytes of a file whose prefix LooksLikeMacBinary (the MacBinary I
// rules): the version is II when byte 122 says 129 or more, III when bytes 102 .. 105 are
// "mBIN"; either has a CRC-16 (polynomial 0x1021) of bytes 0 .. 123 in bytes 124 and 125.
MacBinaryFields ReadMacBinaryFields(std::span<const uint8_t, 128> prefix);

}  // namespace queldar
