#include "converter/picture/unpack_picture.h"

#include <algorithm>
#include <cstring>

namespace queldar {

UnpackedBytes UnpackBits(std::span<const uint8_t> loaded, uint8_t* destination) {
    const uint8_t* source = loaded.data();
    const size_t held = std::min<size_t>(loaded.size(), kWorkTableBytes);
    uint32_t position = 0;  // past the bytes loaded the decoder meets zero bytes
    auto next = [&]() -> uint8_t {
        const uint32_t at = position++;
        return at < held ? source[at] : 0;
    };
    uint32_t count = 0;
    // Every item produces at least one byte, so this ends after at most 51,840 items; the
    // largest write is a run of 129 starting at byte 51,839, which ends at byte 51,967.
    while (count < kBitmapBytes) {
        const uint8_t flag = next();
        const int length = ItemLength(flag);
        if (ItemKind(flag) != PackBitsItem::Literal) {
            std::memset(destination + count, next(), static_cast<size_t>(length));
            count += static_cast<uint32_t>(length);
        } else if (position + static_cast<uint32_t>(length) <= held) {
            std::memcpy(destination + count, source + position, static_cast<size_t>(length));
            position += static_cast<uint32_t>(length);
            count += static_cast<uint32_t>(length);
        } else {
            for (int i = 0; i < length; ++i) destination[count++] = next();
        }
    }
    return {position, count};
}

}  // namespace queldar
