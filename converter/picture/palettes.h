// The colours of the views as plain data: the grey ramps, the nine four-colour palettes of
// the EGA view with their EGA colour codes, what a mode set leaves in the DAC, and the colours
// a save of each view writes. The view layer programs them into the PC.
#pragma once

#include <array>
#include <cstdint>

#include "converter/picture/view_pixels.h"

namespace queldar {

struct Levels {  // 6-bit DAC levels
    int16_t red, green, blue;
};

// L(i) = step x i, rounded with halves to the even neighbour (index 0 and up).
int16_t RampLevel(float step, int index);
constexpr float kFiveGreyStep = 15.75f;
constexpr float kThirteenGreyStep = 5.25f;

// The levels of attributes 1 .. 4 of EGA palette n (1 .. 9); 0 is the palette on entering.
std::array<Levels, 4> EgaPalette(int number);

int16_t EgaColourCode(int16_t red, int16_t green, int16_t blue);

// The levels a mode set leaves in DAC register `index` (0 .. 15): in the 16-colour modes the
// colour of EGA code `index`, in mode 13 the sixteen text colours.
Levels DefaultDacLevels(View view, int index);

// PaletteTable's colours 0 .. 15 (red, green, blue levels 0 .. 63) when a save of the view
// writes them, in a session that has shown no other view: the DAC as the grey views program
// it, or for the EGA view palette `ega_palette`'s four colours over a table still zero.
std::array<uint8_t, 48> SavedPalette(View view, int ega_palette);

}  // namespace queldar
