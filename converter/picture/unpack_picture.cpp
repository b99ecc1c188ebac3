#include "converter/picture/unpack_picture.h"

#include <vector>

#include "pc/memory.h"

namespace queldar {

UnpackedBytes UnpackBits(const uint8_t* source, uint8_t* destination) {
    uint32_t position = 0;  // past the buffer's end the decoder meets zero bytes
    auto next = [&]() -> uint8_t {
        const uint32_t at = position++;
        return at < kWorkTableBytes ? source[at] : 0;
    };
    uint32_t count = 0;
    // Every item produces at least one byte, so this ends after at most 51,840 items; the
    // largest write is a run of 129 starting at byte 51,839, which ends at byte 51,967.
    while (count < kBitmapBytes) {
        const uint8_t flag = next();
        const int length = ItemLength(flag);
        if (ItemKind(flag) == PackBitsItem::Literal) {
            for (int i = 0; i < length; ++i) destination[count++] = next();
        } else {
            const uint8_t value = next();
            for (int i = 0; i < length; ++i) destination[count++] = value;
        }
    }
    return {position, count};
}

void UnpackPicture(pc::Memory& memory, const FarAddress& source, const FarAddress& destination) {
    std::vector<uint8_t> data(kWorkTableBytes);
    const uint32_t from = LinearOf(source);
    for (uint32_t i = 0; i < kWorkTableBytes; ++i) data[i] = memory.ReadLinear(from + i);
    std::vector<uint8_t> bitmap(kWorkTableBytes);
    const UnpackedBytes unpacked = UnpackBits(data.data(), bitmap.data());
    const uint32_t to = LinearOf(destination);
    for (uint32_t i = 0; i < unpacked.bitmap; ++i) memory.WriteLinear(to + i, bitmap[i]);
}

}  // namespace queldar
