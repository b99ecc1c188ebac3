// Checked reads of a container's bytes. Every length and offset a reader takes from a file goes
// through here: a read that would reach past the end throws ContainerError instead of touching
// memory that is not there, so no reader can run off its bytes whatever the file says.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace queldar::containers {

// A container that cannot be read: damaged, cut short, or of a kind we do not read. The message
// says what is wrong in words for people ("the catalog's node 7 points past the volume").
class ContainerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    // `part` names these bytes in messages ("the MacBinary header").
    explicit ByteReader(std::span<const uint8_t> bytes, const char* part = "the file")
        : bytes_(bytes), part_(part) {}

    uint64_t size() const { return bytes_.size(); }
    std::span<const uint8_t> bytes() const { return bytes_; }

    // Whether `length` bytes from `at` are all there.
    bool Has(uint64_t at, uint64_t length) const {
        return at <= bytes_.size() && length <= bytes_.size() - at;
    }

    uint8_t U8(uint64_t at) const { return Span(at, 1)[0]; }
    uint16_t Be16(uint64_t at) const {
        const auto b = Span(at, 2);
        return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    uint32_t Be32(uint64_t at) const {
        const auto b = Span(at, 4);
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
    }
    uint16_t Le16(uint64_t at) const {
        const auto b = Span(at, 2);
        return static_cast<uint16_t>(b[1] << 8 | b[0]);
    }

    // `length` bytes from `at`; throws when any of them is missing.
    std::span<const uint8_t> Span(uint64_t at, uint64_t length) const {
        if (!Has(at, length)) ThrowPastEnd(at, length);
        return bytes_.subspan(static_cast<size_t>(at), static_cast<size_t>(length));
    }
    ByteReader Sub(uint64_t at, uint64_t length, const char* part) const {
        return ByteReader(Span(at, length), part);
    }

    // A Pascal string (a length byte, then the characters) of at most `longest` characters.
    std::string PascalString(uint64_t at, unsigned longest) const;

private:
    [[noreturn]] void ThrowPastEnd(uint64_t at, uint64_t length) const;

    std::span<const uint8_t> bytes_;
    const char* part_;
};

// Big-endian fields of spans already known to be long enough (sniffing looks at a few fixed
// bytes of a head it has checked the size of).
inline uint16_t Be16At(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] << 8 | b[at + 1]);
}
inline uint32_t Be32At(std::span<const uint8_t> b, size_t at) {
    return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// A four-character code ('PNTG') from its text.
constexpr uint32_t FourCc(const char (&code)[5]) {
    return uint32_t{static_cast<uint8_t>(code[0])} << 24 |
           uint32_t{static_cast<uint8_t>(code[1])} << 16 |
           uint32_t{static_cast<uint8_t>(code[2])} << 8 | static_cast<uint8_t>(code[3]);
}

}  // namespace queldar::containers
