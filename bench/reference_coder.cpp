#include "bench/reference_coder.h"

#include <cstddef>
#include <unordered_map>
#include <utility>

namespace bench {
namespace {

constexpr uint32_t kClear = 16, kEnd = 17, kFirstFree = 18, kTableSize = 4096;

class BitPacker {
public:
    void Put(uint32_t code, uint32_t width) {
        for (uint32_t bit = 0; bit < width; ++bit) {
            if (bits_ % 8 == 0) bytes_.push_back(0);
            if (code & (1u << bit))
                bytes_.back() = static_cast<uint8_t>(bytes_.back() | (1u << (bits_ % 8)));
            ++bits_;
        }
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
    uint64_t bits_ = 0;
};

}  // namespace

std::vector<uint8_t> ReferenceCodeStream(const std::vector<uint8_t>& pixels) {
    BitPacker out;
    std::unordered_map<uint32_t, uint32_t> strings;  // (code << 4 | pixel) -> code
    strings.reserve(kTableSize);
    uint32_t width = 5, next = kFirstFree;
    out.Put(kClear, width);
    if (pixels.empty()) {
        out.Put(kEnd, width);
        return out.Take();
    }
    uint32_t string = pixels[0];
    for (size_t i = 1; i < pixels.size(); ++i) {
        const uint32_t key = string << 4 | pixels[i];
        if (const auto found = strings.find(key); found != strings.end()) {
            string = found->second;
            continue;
        }
        // A decoder learns each new string one code late, so the width grows once the code
        // just made no longer fits, and a full table is cleared after its last code went out.
        const uint32_t made = next;
        if (made < kTableSize) strings[key] = next++;
        out.Put(string, width);
        string = pixels[i];
        if (made < (1u << width)) continue;
        if (width < 12) {
            ++width;
            continue;
        }
        out.Put(kClear, width);
        strings.clear();
        width = 5;
        next = kFirstFree;
    }
    out.Put(string, width);
    out.Put(kEnd, width);
    return out.Take();
}

}  // namespace bench
