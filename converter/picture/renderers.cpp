#include "converter/picture/renderers.h"

#include "converter/picture/planar_pixel.h"
#include "converter/picture/unpack_picture.h"
#include "pc/pc.h"

namespace queldar {
namespace {

constexpr int kMcgaRowBytes = 320;

// The bitmap as the views read it, with the up to 128 bytes an unpacking writes beyond it.
std::vector<uint8_t> ReadBitmap(const pc::Memory& memory, const FarAddress& bitmap) {
    std::vector<uint8_t> bytes(kWorkTableBytes);
    const uint32_t start = LinearOf(bitmap);
    for (uint32_t i = 0; i < kBitmapBytes; ++i) bytes[i] = memory.ReadLinear(start + i);
    return bytes;
}

// The three 16-colour views: one PlanarPixel per screen pixel.
void DrawPlanarView(pc::Pc& pc, const FarAddress& bitmap, const BlockMapping& mapping) {
    const std::vector<uint8_t> pixels = ViewPixels(ReadBitmap(pc.memory, bitmap).data(), mapping);
    const uint8_t* value = pixels.data();
    for (int16_t r = 0; r < mapping.screen_rows; ++r)
        for (int16_t c = 0; c < mapping.screen_columns; ++c)
            PlanarPixel(pc, c, r, static_cast<int16_t>(*value++));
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
        ViewPixels(ReadBitmap(pc.memory, bitmap).data(), kMcgaMapping);
    for (int r = 0; r < kMcgaMapping.screen_rows; ++r)
        for (int c = 0; c < kMcgaMapping.screen_columns; ++c)
            pc.memory.Write(kVideoSegment, static_cast<uint16_t>(kMcgaRowBytes * r + c),
                            pixels[static_cast<size_t>(r * kMcgaMapping.screen_columns + c)]);
}

}  // namespace queldar
