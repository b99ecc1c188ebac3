#include "converter/picture/unpack_picture.h"

#include <vector>

#include "pc/memory.h"

namespace queldar {

void UnpackPicture(pc::Memory& memory, const FarAddress& source, const FarAddress& destination) {
    std::vector<uint8_t> data(kWorkTableBytes);
    const uint32_t from = LinearOf(source);
    memory.ReadLinearBlock(from, data.data(), kWorkTableBytes);
    std::vector<uint8_t> bitmap(kWorkTableBytes);
    const UnpackedBytes unpacked = UnpackBits(data, bitmap.data());
    const uint32_t to = LinearOf(destination);
    memory.WriteLinearBlock(to, bitmap.data(), unpacked.bitmap);
}

}  // namespace queldar
