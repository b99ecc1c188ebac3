#include "web/wasm/dropped_file.h"

#include <algorithm>
#include <array>

#include "converter/picture/macpaint_data.h"
#include "converter/picture/packbits.h"

namespace queldar::web {
namespace {

constexpr size_t kNameAt = 2;  // after the zero byte and the name's length
constexpr size_t kTypeAt = 65;
constexpr size_t kCreatorAt = 69;

std::vector<uint8_t> FourCharacters(std::span<const uint8_t> bytes, size_t at) {
    return {bytes.begin() + static_cast<ptrdiff_t>(at),
            bytes.begin() + static_cast<ptrdiff_t>(at + 4)};
}

bool HasMacBinaryPrefix(std::span<const uint8_t> bytes) {
    if (bytes.size() < kMacBinaryPrefixBytes) return false;
    std::array<uint8_t, kMacBinaryPrefixBytes> first{};
    std::copy_n(bytes.begin(), kMacBinaryPrefixBytes, first.begin());
    return LooksLikeMacBinary(first);
}

// Whether the picture's data end before its 720 rows do, so that the rest shows white.
bool CutShort(std::span<const uint8_t> bytes) {
    const std::span<const uint8_t> data = LoadedData(bytes, static_cast<uint32_t>(bytes.size()));
    std::vector<uint8_t> bitmap(kWorkTableBytes);
    return UnpackBits(data, bitmap.data()).source > data.size();
}

}  // namespace

std::vector<FoundFile> ReadDroppedFile(std::span<const uint8_t> bytes, const std::string& name) {
    FoundFile found;
    found.path = name;
    found.size_bytes = bytes.size();
    const auto header =
        static_cast<size_t>(HeaderLength(bytes, static_cast<uint32_t>(bytes.size())));
    if (bytes.size() < header) {
        found.kind = FoundKind::NotAPicture;
        found.reason = "not a MacPaint picture: " + std::to_string(bytes.size()) + " bytes";
        return {found};
    }
    if (HasMacBinaryPrefix(bytes)) {
        const size_t length = bytes[1];
        found.mac_name.assign(bytes.begin() + kNameAt,
                              bytes.begin() + static_cast<ptrdiff_t>(kNameAt + length));
        found.type = FourCharacters(bytes, kTypeAt);
        found.creator = FourCharacters(bytes, kCreatorAt);
    }
    if (CutShort(bytes)) found.warnings.push_back("damaged: the data end early, the rest is white");
    found.bytes.assign(bytes.begin(), bytes.end());
    return {found};
}

}  // namespace queldar::web
