#include "converter/picture/unpack_picture.h"

#include "pc/memory.h"

namespace queldar {
namespace {

// The source position in FileDataBuffer. Past the buffer's end it stays put and gives zero.
class SourceBytes {
public:
    SourceBytes(const pc::Memory& memory, const FarAddress& start)
        : memory_(memory), start_(LinearOf(start)) {}

    uint8_t Next() {
        if (position_ >= kWorkTableBytes) return 0;
        return memory_.ReadLinear(start_ + position_++);
    }

private:
    const pc::Memory& memory_;
    uint32_t start_;
    uint32_t position_ = 0;
};

}  // namespace

void UnpackPicture(pc::Memory& memory, const FarAddress& source, const FarAddress& destination) {
    SourceBytes in(memory, source);
    const uint32_t out = LinearOf(destination);
    uint32_t count = 0;
    // Every item produces at least one byte, so this ends after at most 51,840 items; the
    // largest write is a run of 129 starting at byte 51,839, which ends at byte 51,967.
    while (count < kBitmapBytes) {
        const uint8_t flag = in.Next();
        const int length = ItemLength(flag);
        if (ItemKind(flag) == PackBitsItem::Literal) {
            for (int i = 0; i < length; ++i) memory.WriteLinear(out + count++, in.Next());
        } else {
            const uint8_t value = in.Next();
            for (int i = 0; i < length; ++i) memory.WriteLinear(out + count++, value);
        }
    }
}

}  // namespace queldar
