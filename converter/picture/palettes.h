// The colours of the views: the grey ramps programmed into the DAC, the nine four-colour
// palettes of the EGA view with their EGA colour codes, and PaletteTable's copy of what is
// shown.
#pragma once

#include <array>
#include <cstdint>

#include "converter/picture/view_pixels.h"

namespace queldar {

struct Environment;
struct ConverterState;

struct Levels {  // 6-bit DAC levels
    int16_t red, green, blue;
};

// L(i) = step x i, rounded with halves to the even neighbour.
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

void SetEgaPaletteEntry(Environment& env, ConverterState& state, int16_t attribute, int16_t red,
                        int16_t green, int16_t blue);
// Attributes 4, 3, 2 and 1, in that order.
void ApplyEgaPalette(Environment& env, ConverterState& state, int number);
// DAC registers 0 .. 15 into PaletteTable bytes 0 .. 47.
void CapturePalette(Environment& env, ConverterState& state);

}  // namespace queldar
