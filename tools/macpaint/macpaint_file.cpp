/*
 * Builds a MacPaint file in memory and, as a separate step, writes it to disk. MacPaintFile packs
 * a bitmap and passes the rows to MacPaintFileFromPacked, which sets the pattern header before
 * them and, if asked, a MacBinary header before both. That header stores the length of what
 * follows it, so the data fork has to be complete first. The functions share no state, and only
 * WriteFile reports a failure.
 */
#include "tools/macpaint/macpaint_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "tools/macpaint/mono_bitmap.h"
#include "tools/macpaint/packbits.h"

namespace macpaint {
namespace {

constexpr uint32_t kHeaderVersionWithPatterns = 2;
constexpr int kPatternCount = 38;

// MacBinary fields.
constexpr size_t kNameLengthAt = 1;
// The longest name, 63 bytes from here, ends at byte 64, just before the type at 65.
constexpr size_t kNameAt = 2;
constexpr size_t kLongestName = 63;
constexpr size_t kTypeAt = 65;
constexpr size_t kCreatorAt = 69;
constexpr size_t kDataForkLengthAt = 83;
constexpr size_t kCreatedAt = 91;
constexpr size_t kModifiedAt = 95;
constexpr size_t kVersionAt = 122;
constexpr size_t kMinimumVersionAt = 123;
constexpr size_t kCrcAt = 124;
constexpr uint8_t kMacBinaryIIVersion = 129;
// 1 January 2024, in seconds from 1 January 1904: fixed, so that the files come out the same
// on every run.
constexpr uint32_t kFixedDate = 3786912000u;

// Writes the highest byte first whatever the byte order of the machine running this, as the
// Macintosh fields need.
void PutBig32(uint8_t* at, uint32_t value) {
    at[0] = static_cast<uint8_t>(value >> 24);
    at[1] = static_cast<uint8_t>(value >> 16);
    at[2] = static_cast<uint8_t>(value >> 8);
    at[3] = static_cast<uint8_t>(value);
}

// The fill patterns a paint program offers: greys from white to black in 8 x 8 ordered
// dither, then stripes, a grid and a checkerboard.
std::array<uint8_t, 8> Pattern(int index) {
    static constexpr uint8_t kBayer[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
        {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
        {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};
    std::array<uint8_t, 8> rows{};
    if (index < 30) {
        // Index 0 gives level 0 (white), 15 gives 33 and 29 gives 64 (black). The thresholds run
        // from 0 to 63, each once, so the strict comparison below blackens exactly `level` pixels.
        const int level = index * 64 / 29;  // black pixels out of 64
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                if (kBayer[y][x] < level) rows[y] |= static_cast<uint8_t>(0x80 >> x);
        return rows;
    }
    for (int y = 0; y < 8; ++y) {
        switch (index) {
            case 30:
                // Diagonals four pixels apart: 0x11, 0x22, 0x44, 0x88, then again from 0x11. The
                // remainder keeps the shift below 4, so no bit leaves the byte.
                rows[y] = static_cast<uint8_t>(0x11 << (y % 4));
                break;
            case 31:
                rows[y] = y % 2 ? 0x00 : 0xFF;
                break;
            case 32:
                rows[y] = 0x88;
                break;
            case 33:
                rows[y] = y == 0 ? 0xFF : 0x80;
                break;
            case 34:
                rows[y] = y < 4 ? 0xF0 : 0x0F;
                break;
            case 35:
                rows[y] = static_cast<uint8_t>(0x80 >> y);
                break;
            case 36:
                rows[y] = static_cast<uint8_t>(0x01 << y);
                break;
            default:
                // Index 37: full rows 0 and 4 with columns 3 and 7 between them, a grid half as
                // wide as that of index 33.
                rows[y] = y % 4 == 0 ? 0xFF : 0x11;
                break;
        }
    }
    return rows;
}

}  // namespace

std::vector<uint8_t> MacPaintHeader() {
    std::vector<uint8_t> header(kMacPaintHeaderBytes, 0);
    PutBig32(header.data(), kHeaderVersionWithPatterns);
    for (int i = 0; i < kPatternCount; ++i) {
        const auto rows = Pattern(i);
        // Patterns follow the four version bytes without gaps; the last one, i = 37, fills bytes
        // 300 to 307.
        std::memcpy(header.data() + 4 + 8 * i, rows.data(), rows.size());
    }
    return header;  // the last 204 bytes stay zero
}

uint16_t MacBinaryCrc(const uint8_t* bytes, size_t count) {
    uint16_t crc = 0;
    for (size_t i = 0; i < count; ++i) {
        // The shift binds tighter than the exclusive or, so the byte enters at the top of the
        // register. A single byte 0x01 gives 0x0100, seven shifts make it 0x8000, and the eighth
        // pushes the top bit out and leaves 0x1021.
        crc = static_cast<uint16_t>(crc ^ bytes[i] << 8);
        for (int bit = 0; bit < 8; ++bit)
            crc = static_cast<uint16_t>(crc & 0x8000 ? crc << 1 ^ 0x1021 : crc << 1);
    }
    return crc;
}

std::array<uint8_t, kMacBinaryHeaderBytes> MacBinaryHeader(std::string_view mac_name,
                                                           uint32_t data_fork_bytes) {
    if (mac_name.empty()) mac_name = "Untitled";
    // The cut must come before the length byte and the copy below: a longer name would run over
    // the type and creator.
    if (mac_name.size() > kLongestName) mac_name = mac_name.substr(0, kLongestName);
    std::array<uint8_t, kMacBinaryHeaderBytes> h{};
    h[0] = 0;  // old version number, always 0
    h[kNameLengthAt] = static_cast<uint8_t>(mac_name.size());
    std::memcpy(h.data() + kNameAt, mac_name.data(), mac_name.size());
    std::memcpy(h.data() + kTypeAt, "PNTG", 4);
    std::memcpy(h.data() + kCreatorAt, "MPNT", 4);  // the creator paint documents carry
    // Bytes 73 .. 82 (Finder flags, window place, folder, protection, the zero byte at 82)
    // stay 0, and so does the resource fork's length after the data fork's.
    PutBig32(h.data() + kDataForkLengthAt, data_fork_bytes);
    PutBig32(h.data() + kCreatedAt, kFixedDate);
    PutBig32(h.data() + kModifiedAt, kFixedDate);
    h[kVersionAt] = kMacBinaryIIVersion;
    h[kMinimumVersionAt] = kMacBinaryIIVersion;
    // Computed last, over bytes 0 to 123, so a field set after this line would no longer match the
    // checksum. It is stored high byte first.
    const uint16_t crc = MacBinaryCrc(h.data(), kCrcAt);
    h[kCrcAt] = static_cast<uint8_t>(crc >> 8);
    h[kCrcAt + 1] = static_cast<uint8_t>(crc);
    return h;
}

std::vector<uint8_t> MacPaintFileFromPacked(const std::vector<uint8_t>& packed,
                                            MacBinaryPrefix prefix, std::string_view mac_name) {
    std::vector<uint8_t> data = MacPaintHeader();
    data.insert(data.end(), packed.begin(), packed.end());
    if (prefix == MacBinaryPrefix::Without) return data;

    // The length counts the MacPaint header and the packed rows but not the padding added below,
    // so a reader can tell where the picture ends.
    const auto header = MacBinaryHeader(mac_name, static_cast<uint32_t>(data.size()));
    std::vector<uint8_t> file(header.begin(), header.end());
    file.insert(file.end(), data.begin(), data.end());
    // Rounds the whole file up to a multiple of 128. The prefix is itself 128 bytes, so this pads
    // the data fork alike: 1000 bytes of data make 1128, which grows to 1152. A size that already
    // fits stays as it is.
    file.resize(
        (file.size() + kMacBinaryHeaderBytes - 1) / kMacBinaryHeaderBytes * kMacBinaryHeaderBytes,
        0);
    return file;
}

std::vector<uint8_t> MacPaintFile(const MonoBitmap& bitmap, MacBinaryPrefix prefix,
                                  std::string_view mac_name) {
    return MacPaintFileFromPacked(PackPicture(bitmap), prefix, mac_name);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& problem) {
    // Binary mode keeps bytes of value 10 from being turned into line ends on Windows. An existing
    // file is replaced.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        problem = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    const size_t written = std::fwrite(bytes.data(), 1, bytes.size(), file);
    // Closed before the checks, so the file is released after a short write too. Buffered bytes
    // may reach the disk only here, which is why a failed close counts as a failed write.
    const bool closed = std::fclose(file) == 0;
    if (written != bytes.size() || !closed) {
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace macpaint
