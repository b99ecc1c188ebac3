#include "converter/picture/planar_pixel.h"

#include "pc/pc.h"

namespace queldar {
namespace {

constexpr uint16_t kGraphicsController = 0x3CE;
constexpr uint16_t kSequencer = 0x3C4;
constexpr uint16_t kBitMaskIndex = 8;
constexpr uint16_t kMapMaskIndex = 2;
constexpr uint16_t kAllPlanes = 0x0F;
constexpr uint16_t kAllBits = 0xFF;

// A register write as one 16-bit port write: the index in the low byte, the value in the high.
uint16_t IndexAndValue(uint16_t index, uint16_t value) {
    return static_cast<uint16_t>((value & 0xFF) << 8 | index);
}

}  // namespace

void PlanarPixel(pc::Pc& pc, const int16_t& x, const int16_t& y, const int16_t& colour) {
    const auto offset = static_cast<uint16_t>(kPlanarRowBytes * y + x / 8);
    const auto bit_mask = static_cast<uint16_t>(0x80 >> (x % 8));

    pc.video.OutWord(kGraphicsController, IndexAndValue(kBitMaskIndex, bit_mask));
    // The read loads the four latches; writing 0 with all planes enabled clears the masked
    // pixel and rewrites the other seven of the byte from the latches.
    (void)pc.memory.Read(kVideoSegment, offset);
    pc.memory.Write(kVideoSegment, offset, 0);
    // Then 1 bits into exactly the planes that the colour names.
    pc.video.OutWord(kSequencer, IndexAndValue(kMapMaskIndex, static_cast<uint16_t>(colour)));
    pc.memory.Write(kVideoSegment, offset, 0xFF);
    pc.video.OutWord(kSequencer, IndexAndValue(kMapMaskIndex, kAllPlanes));
    pc.video.OutWord(kGraphicsController, IndexAndValue(kBitMaskIndex, kAllBits));
}

}  // namespace queldar
