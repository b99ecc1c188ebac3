#include "tools/macpaint/packbits.h"

#include <algorithm>

#include "tools/macpaint/mono_bitmap.h"

namespace macpaint {
namespace {

constexpr size_t kLongestItem = 128;

size_t RunLength(std::span<const uint8_t> bytes, size_t at) {
    size_t n = 1;
    while (at + n < bytes.size() && n < kLongestItem && bytes[at + n] == bytes[at]) ++n;
    return n;
}

void FlushLiteral(std::span<const uint8_t> bytes, size_t begin, size_t end,
                  std::vector<uint8_t>& out) {
    while (begin < end) {
        const size_t n = std::min(end - begin, kLongestItem);
        out.push_back(static_cast<uint8_t>(n - 1));
        out.insert(out.end(), bytes.begin() + static_cast<ptrdiff_t>(begin),
                   bytes.begin() + static_cast<ptrdiff_t>(begin + n));
        begin += n;
    }
}

}  // namespace

void PackBits(std::span<const uint8_t> bytes, std::vector<uint8_t>& out) {
    size_t literal_start = 0;
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t run = RunLength(bytes, at);
        // Two equal bytes pay as a run only where no literal is open: inside one they would
        // cost a flag of their own and another for the literal that follows.
        const bool worth_a_run = run >= 3 || (run == 2 && literal_start == at);
        if (!worth_a_run) {
            ++at;
            continue;
        }
        FlushLiteral(bytes, literal_start, at, out);
        out.push_back(static_cast<uint8_t>(257 - run));
        out.push_back(bytes[at]);
        at += run;
        literal_start = at;
    }
    FlushLiteral(bytes, literal_start, at, out);
}

std::vector<uint8_t> PackPicture(const MonoBitmap& bitmap) {
    std::vector<uint8_t> out;
    for (int y = 0; y < MonoBitmap::kHeight; ++y) PackBits(bitmap.Row(y), out);
    return out;
}

}  // namespace macpaint
