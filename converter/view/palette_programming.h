// The views' colours put into the PC: an EGA palette into PaletteTable and the attribute
// palette registers, and the DAC's shown colours copied into PaletteTable for a save.
#pragma once

#include <cstdint>

namespace pc {
class Memory;
}

namespace queldar {

class DosRoutines;
class Graphics;
struct ConverterState;

void SetEgaPaletteEntry(Graphics& graphics, pc::Memory& memory, const ConverterState& state,
                        int16_t attribute, int16_t red, int16_t green, int16_t blue);
// Attributes 4, 3, 2 and 1, in that order.
void ApplyEgaPalette(Graphics& graphics, pc::Memory& memory, const ConverterState& state,
                     int number);
// DAC registers 0 .. 15 into PaletteTable bytes 0 .. 47.
void CapturePalette(DosRoutines& routines, pc::Memory& memory, const ConverterState& state);

}  // namespace queldar
