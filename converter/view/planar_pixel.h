// One pixel of the 640-pixel-wide 16-colour screens, set through the graphics controller's bit
// mask and the sequencer's map mask as on EGA/VGA hardware.
#pragma once

#include <cstdint>
#include <functional>

namespace pc {
struct Pc;
}

namespace queldar {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr int kPlanarRowBytes = 80;

// Sets pixel (x, y) to `colour` (0 .. 15) and leaves every other pixel as it was. Expects the
// state a mode set leaves (write mode 0, map mask 0x0F) and restores it; afterwards the
// sequencer index is 2 and the graphics controller index 8.
void PlanarPixel(pc::Pc& pc, const int16_t& x, const int16_t& y, const int16_t& colour);

// Sets the `columns` x `rows` pixels from the top left corner to `colours` (row after row,
// 0 .. 15 each) and leaves the planes, the latches and the registers as PlanarPixel called
// for each pixel in that order leaves them. The first and the last pixel go through
// PlanarPixel; the pixels between are written a plane byte at a time.
void PlanarPixels(pc::Pc& pc, const uint8_t* colours, int columns, int rows);

// The same with the colours made a row at a time: `make_row(r, out)` puts row r's `columns`
// colours into `out`, each row once, in order.
using RowMaker = std::function<void(int row, uint8_t* out)>;
void PlanarPixels(pc::Pc& pc, int columns, int rows, const RowMaker& make_row);

}  // namespace queldar
