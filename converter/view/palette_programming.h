// The views' colours put into the PC: an EGA palette into PaletteTable and the attribute
// palette registers, and the DAC's shown colours copied into PaletteTable for a save.
#pragma once

#include <cstdint>

namespace queldar {

struct Environment;
struct ConverterState;

void SetEgaPaletteEntry(Environment& env, ConverterState& state, int16_t attribute, int16_t red,
                        int16_t green, int16_t blue);
// Attributes 4, 3, 2 and 1, in that order.
void ApplyEgaPalette(Environment& env, ConverterState& state, int number);
// DAC registers 0 .. 15 into PaletteTable bytes 0 .. 47.
void CapturePalette(Environment& env, ConverterState& state);

}  // namespace queldar
