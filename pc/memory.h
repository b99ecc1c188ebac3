// The PC's 1 MiB real-mode address space, addressed as segment:offset. Segment A000 and the
// text cells at B800 belong to the video card; everything else is plain RAM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pc {

// What the video card decodes of the address space: the A000 window and the B800 text buffer.
class VideoMemory {
public:
    virtual ~VideoMemory() = default;
    virtual uint8_t ReadWindow(uint16_t offset) = 0;
    virtual void WriteWindow(uint16_t offset, uint8_t value) = 0;
    virtual uint8_t ReadTextByte(uint16_t offset) const = 0;
    virtual void WriteTextByte(uint16_t offset, uint8_t value) = 0;
};

constexpr uint32_t kAddressSpaceBytes = 1u << 20;

// Linear address of segment:offset, wrapping at 1 MiB as an 8086 does.
constexpr uint32_t LinearAddress(uint16_t segment, uint16_t offset) {
    return ((uint32_t{segment} << 4) + offset) & (kAddressSpaceBytes - 1);
}

class Memory {
public:
    // Without a video card (the encoder and the command processor), A000 and B800 are RAM.
    explicit Memory(VideoMemory* video = nullptr);

    uint8_t Read(uint16_t segment, uint16_t offset) const {
        return ReadLinear(LinearAddress(segment, offset));
    }
    void Write(uint16_t segment, uint16_t offset, uint8_t value) {
        WriteLinear(LinearAddress(segment, offset), value);
    }

    // Byte blocks in address order; each byte goes through Read/Write rules, so a block
    // that touches video memory behaves as the same bytes moved one by one.
    void ReadBlock(uint16_t segment, uint16_t offset, void* destination, size_t count) const;
    void WriteBlock(uint16_t segment, uint16_t offset, const void* source, size_t count);

    // Plain RAM is read and written in place; only the video card's ranges take the slow way.
    uint8_t ReadLinear(uint32_t address) const {
        address &= kAddressSpaceBytes - 1;
        if (!IsVideo(address)) return ram_[address];
        return ReadVideo(address);
    }
    void WriteLinear(uint32_t address, uint8_t value) {
        address &= kAddressSpaceBytes - 1;
        if (!IsVideo(address)) {
            ram_[address] = value;
            return;
        }
        WriteVideo(address, value);
    }

private:
    static constexpr uint32_t kVideoStart = 0xA0000;
    static constexpr uint32_t kVideoEnd = 0xC0000;
    bool IsVideo(uint32_t address) const {
        return video_ && address >= kVideoStart && address < kVideoEnd;
    }
    uint8_t ReadVideo(uint32_t address) const;
    void WriteVideo(uint32_t address, uint8_t value);

    VideoMemory* video_;
    std::vector<uint8_t> ram_;
};

}  // namespace pc
