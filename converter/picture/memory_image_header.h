// The seven bytes in front of a memory image's bytes: the marker FD, then the segment, the
// offset and the length of the memory saved, each word low byte first. The interactive save
// and the command line's framing both put it there.
#pragma once

#include <array>
#include <cstdint>

namespace queldar {

constexpr uint8_t kMemoryImageMarker = 0xFD;

inline std::array<uint8_t, 7> MemoryImageHeader(uint16_t segment, uint16_t offset,
                                                uint16_t length) {
    return {kMemoryImageMarker,
            static_cast<uint8_t>(segment & 0xFF),
            static_cast<uint8_t>(segment >> 8),
            static_cast<uint8_t>(offset & 0xFF),
            static_cast<uint8_t>(offset >> 8),
            static_cast<uint8_t>(length & 0xFF),
            static_cast<uint8_t>(length >> 8)};
}

}  // namespace queldar
