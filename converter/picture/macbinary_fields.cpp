#include "converter/picture/macbinary_fields.h"

#include <algorithm>
#include <cstring>

namespace queldar {
namespace {

constexpr int kTypeAt = 65;
constexpr int kDataForkLengthAt = 83;
constexpr int kSignatureAt = 102;
constexpr int kVersionAt = 122;
constexpr int kCrcAt = 124;
constexpr uint8_t kVersionII = 129;

uint16_t Crc16(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        crc = static_cast<uint16_t>(crc ^ bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

uint32_t Big32(const uint8_t* at) {
    return uint32_t{at[0]} << 24 | uint32_t{at[1]} << 16 | uint32_t{at[2]} << 8 | at[3];
}

}  // namespace

bool MacBinaryFields::picture_type() const {
    return std::memcmp(type.data(), "PNTG", 4) == 0;
}

MacBinaryFields ReadMacBinaryFields(std::span<const uint8_t, 128> prefix) {
    MacBinaryFields fields;
    const uint8_t* h = prefix.data();
    std::copy_n(h + kTypeAt, 4, fields.type.begin());
    fields.data_fork_bytes = Big32(h + kDataForkLengthAt);
    if (std::memcmp(h + kSignatureAt, "mBIN", 4) == 0) {
        fields.version = MacBinaryVersion::III;
    } else if (h[kVersionAt] >= kVersionII) {
        fields.version = MacBinaryVersion::II;
    }
    if (fields.version != MacBinaryVersion::I)
        fields.crc_matches = Crc16(h, kCrcAt) == (uint16_t{h[kCrcAt]} << 8 | h[kCrcAt + 1]);
    return fields;
}

}  // namespace queldar
