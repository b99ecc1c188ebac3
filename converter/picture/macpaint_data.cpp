#include "converter/picture/macpaint_data.h"

#include <algorithm>

#include "converter/picture/packbits.h"

namespace queldar {
namespace {

constexpr int kNameLengthAt = 1;
constexpr int kLongestMacName = 63;
constexpr int kZeroFillerAt = 74;
constexpr int kZeroFlagsAt = 82;

}  // namespace

bool LooksLikeMacBinary(const std::array<uint8_t, kMacBinaryPrefixBytes>& first_bytes) {
    return first_bytes[0] == 0 && first_bytes[kNameLengthAt] >= 1 &&
           first_bytes[kNameLengthAt] <= kLongestMacName && first_bytes[kZeroFillerAt] == 0 &&
           first_bytes[kZeroFlagsAt] == 0;
}

int32_t HeaderLength(std::span<const uint8_t> first_bytes, uint32_t file_size) {
    if (file_size < kMacBinaryPrefixBytes || first_bytes.size() < kMacBinaryPrefixBytes)
        return kMacPaintHeaderBytes;
    std::array<uint8_t, kMacBinaryPrefixBytes> first{};
    std::copy_n(first_bytes.begin(), kMacBinaryPrefixBytes, first.begin());
    return LooksLikeMacBinary(first) ? kLongestHeaderBytes : kMacPaintHeaderBytes;
}

int32_t LoadedDataBytes(uint32_t file_size, int32_t header_length) {
    const int64_t after_header = int64_t{file_size} - header_length;
    return static_cast<int32_t>(std::clamp<int64_t>(after_header, 0, kWorkTableBytes));
}

std::span<const uint8_t> LoadedData(std::span<const uint8_t> file, uint32_t file_size) {
    const int32_t header = HeaderLength(file, file_size);
    const auto available = static_cast<int64_t>(file.size()) - header;
    const auto loaded =
        static_cast<size_t>(std::clamp<int64_t>(available, 0, LoadedDataBytes(file_size, header)));
    return loaded == 0 ? std::span<const uint8_t>() : file.subspan(header, loaded);
}

}  // namespace queldar
