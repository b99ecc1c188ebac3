#include "bench/damaged_pictures.h"

#include <random>

namespace bench {
namespace {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kStubBytes = 128;
constexpr size_t kEarlyBytes = 8;

}  // namespace

std::vector<DamagedPicture> DamagedPictures(const std::vector<uint8_t>& bare_picture) {
    // A short jump over the stub's data, as a program's first bytes are, then its bytes.
    std::vector<uint8_t> stub = {0xEB, 0x7E, 0x90};
    std::mt19937 random(1988);
    while (stub.size() < kStubBytes) stub.push_back(static_cast<uint8_t>(random()));
    std::vector<uint8_t> prefixed = stub;
    prefixed.insert(prefixed.end(), bare_picture.begin(), bare_picture.end());

    std::vector<uint8_t> early(bare_picture.begin(),
                               bare_picture.begin() + kHeaderBytes - kEarlyBytes);
    early.insert(early.end(), bare_picture.begin() + kHeaderBytes, bare_picture.end());
    return {{"640-byte prefix", prefixed}, {"stream 8 bytes early", early}};
}

}  // namespace bench
