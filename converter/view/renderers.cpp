#include "converter/view/renderers.h"

#include "converter/picture/packbits.h"
#include "converter/view/planar_pixel.h"
#include "pc/pc.h"

namespace queldar {
namespace {

constexpr int kMcgaRowBytes = 320;

// The bitmap as the views read it: in place when the PC's memory holds it in one piece, else
// a copy.
class BitmapBytes {
public:
    BitmapBytes(pc::Memory& memory, const FarAddress& bitmap) {
        bytes_ = memory.PlainBlock(static_cast<uint16_t>(bitmap.segment),
                                   static_cast<uint16_t>(bitmap.offset), kBitmapBytes);
        if (bytes_ == nullptr) {
            copy_.resize(kBitmapBytes);
            memory.ReadLinearBlock(LinearOf(bitmap), copy_.data(), kBitmapBytes);
            bytes_ = copy_.data();
        }
    }
    const uint8_t* data() const { return bytes_; }

private:
    const uint8_t* bytes_ = nullptr;
    std::vector<uint8_t> copy_;
};

// The three 16-colour views: the planes as one PlanarPixel per screen pixel leaves them.
void DrawPlanarView(pc::Pc& pc, const FarAddress& bitmap, const BlockMapping& mapping) {
    const BitmapBytes bytes(pc.memory, bitmap);
    ViewRows rows(bytes.data(), mapping);
    PlanarPixels(pc, mapping.screen_columns, mapping.screen_rows,
                 [&](int r, uint8_t* out) { rows.Row(r, out); });
}

}  // namespace

void DrawVgaView(pc::Pc& pc, const FarAddress& bitmap) {
    DrawPlanarView(pc, bitmap, kVgaMapping);
}

void DrawXvgaView(pc::Pc& pc, const FarAddress& bitmap) {
    DrawPlanarView(pc, bitmap, kXvgaMapping);
}

void DrawEgaView(pc::Pc& pc, const FarAddress& bitmap) {
    DrawPlanarView(pc, bitmap, kEgaMapping);
}

void DrawMcgaView(pc::Pc& pc, const FarAddress& bitmap) {
    const std::vector<uint8_t> pixels =
        ViewPixels(BitmapBytes(pc.memory, bitmap).data(), kMcgaMapping);
    for (int r = 0; r < kMcgaMapping.screen_rows; ++r)
        for (int c = 0; c < kMcgaMapping.screen_columns; ++c)
            pc.memory.Write(kVideoSegment, static_cast<uint16_t>(kMcgaRowBytes * r + c),
                            pixels[static_cast<size_t>(r * kMcgaMapping.screen_columns + c)]);
}

}  // namespace queldar
