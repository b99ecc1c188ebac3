#include "pc/memory.h"

#include <cstring>

#include "pc/reserved_pages.h"

namespace pc {
namespace {

constexpr uint32_t kGraphicsWindowStart = 0xA0000;
constexpr uint32_t kGraphicsWindowEnd = 0xB0000;
constexpr uint32_t kTextBufferStart = 0xB8000;

}  // namespace

Memory::Memory(VideoMemory* video)
    : video_(video), ram_(kAddressSpaceBytes, TakeReservedPages(kAddressSpaceBytes)) {}

uint8_t Memory::ReadVideo(uint32_t address) const {
    // A read of planar video memory loads the card's latches: the card is not part of this
    // object's state, so a const read may still change it.
    if (address < kGraphicsWindowEnd)
        return video_->ReadWindow(static_cast<uint16_t>(address - kGraphicsWindowStart));
    if (address >= kTextBufferStart)
        return video_->ReadTextByte(static_cast<uint16_t>(address - kTextBufferStart));
    return ram_[address];  // B0000 .. B7FFF: no memory of this card
}

void Memory::WriteVideo(uint32_t address, uint8_t value) {
    if (address < kGraphicsWindowEnd) {
        video_->WriteWindow(static_cast<uint16_t>(address - kGraphicsWindowStart), value);
    } else if (address >= kTextBufferStart) {
        video_->WriteTextByte(static_cast<uint16_t>(address - kTextBufferStart), value);
    } else {
        ram_[address] = value;
    }
}

uint8_t* Memory::PlainBlock(uint16_t segment, uint16_t offset, size_t count) {
    if (count == 0 || offset + count > 0x10000) return nullptr;
    const uint32_t start = LinearAddress(segment, offset);
    const uint32_t end = start + static_cast<uint32_t>(count);  // one past the last byte
    if (end > kAddressSpaceBytes) return nullptr;               // wraps at 1 MiB
    if (video_ && start < kGraphicsWindowStart + 0x20000 && end > kGraphicsWindowStart)
        return nullptr;
    return ram_.data() + start;
}

// Within one block the offset wraps at 64 KiB, as a real-mode string move does.
void Memory::ReadBlock(uint16_t segment, uint16_t offset, void* destination, size_t count) const {
    auto* out = static_cast<uint8_t*>(destination);
    if (const uint8_t* plain = const_cast<Memory*>(this)->PlainBlock(segment, offset, count)) {
        std::memcpy(out, plain, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = Read(segment, static_cast<uint16_t>(offset + i));
}

void Memory::WriteBlock(uint16_t segment, uint16_t offset, const void* source, size_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    if (uint8_t* plain = PlainBlock(segment, offset, count)) {
        std::memcpy(plain, in, count);
        return;
    }
    // A block within the planar window, without wrapping: the same bytes through the same
    // registers, in one loop.
    const uint32_t start = LinearAddress(segment, offset);
    if (video_ && count > 0 && offset + count <= 0x10000 && start >= kVideoStart &&
        start - kVideoStart + count <= kWindowBytes &&
        video_->window().kind == VideoWindow::Kind::Planar) {
        video_->window().WritePlanarBlock(static_cast<uint16_t>(start - kVideoStart), in, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) Write(segment, static_cast<uint16_t>(offset + i), in[i]);
}

const uint8_t* Memory::PlainLinear(uint32_t address, size_t count) const {
    address &= kAddressSpaceBytes - 1;
    if (count == 0 || count > kAddressSpaceBytes - address) return nullptr;
    const uint64_t end = uint64_t{address} + count;
    if (video_ && address < kVideoEnd && end > kVideoStart) return nullptr;
    return ram_.data() + address;
}

void Memory::ReadLinearBlock(uint32_t address, void* destination, size_t count) const {
    auto* out = static_cast<uint8_t*>(destination);
    if (const uint8_t* plain = PlainLinear(address, count)) {
        std::memcpy(out, plain, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) out[i] = ReadLinear(address + static_cast<uint32_t>(i));
}

void Memory::WriteLinearBlock(uint32_t address, const void* source, size_t count) {
    const auto* in = static_cast<const uint8_t*>(source);
    if (const uint8_t* plain = PlainLinear(address, count)) {
        std::memcpy(const_cast<uint8_t*>(plain), in, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) WriteLinear(address + static_cast<uint32_t>(i), in[i]);
}

void Memory::FillLinear(uint32_t address, uint8_t value, size_t count) {
    if (const uint8_t* plain = PlainLinear(address, count)) {
        std::memset(const_cast<uint8_t*>(plain), value, count);
        return;
    }
    for (size_t i = 0; i < count; ++i) WriteLinear(address + static_cast<uint32_t>(i), value);
}

void Memory::ZeroLinear(uint32_t address, size_t count) {
    if (const uint8_t* plain = PlainLinear(address, count)) {
        ram_.Zero(static_cast<size_t>(plain - ram_.data()), count);
        return;
    }
    FillLinear(address, 0, count);
}

}  // namespace pc
