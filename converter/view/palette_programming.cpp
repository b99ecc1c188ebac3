#include "converter/view/palette_programming.h"

#include <array>

#include "converter/machine/dos_routines.h"
#include "converter/machine/graphics.h"
#include "converter/picture/palettes.h"
#include "converter/state.h"
#include "pc/memory.h"

namespace queldar {
namespace {

void WritePaletteByte(pc::Memory& memory, const ConverterState& state, int index, int16_t level) {
    memory.WriteLinear(LinearOf(state.PaletteTable) + static_cast<uint32_t>(index),
                       static_cast<uint8_t>(level));
}

}  // namespace

void SetEgaPaletteEntry(Graphics& graphics, pc::Memory& memory, const ConverterState& state,
                        int16_t attribute, int16_t red, int16_t green, int16_t blue) {
    WritePaletteByte(memory, state, 3 * attribute, red);
    WritePaletteByte(memory, state, 3 * attribute + 1, green);
    WritePaletteByte(memory, state, 3 * attribute + 2, blue);
    graphics.SetPaletteRegister(attribute, EgaColourCode(red, green, blue));
}

void ApplyEgaPalette(Graphics& graphics, pc::Memory& memory, const ConverterState& state,
                     int number) {
    const std::array<Levels, 4> palette = EgaPalette(number);
    for (int16_t attribute = 4; attribute >= 1; --attribute) {
        const Levels& l = palette[attribute - 1];
        SetEgaPaletteEntry(graphics, memory, state, attribute, l.red, l.green, l.blue);
    }
}

void CapturePalette(DosRoutines& routines, pc::Memory& memory, const ConverterState& state) {
    for (int16_t i = 0; i < 16; ++i) {
        int16_t red = 0, green = 0, blue = 0;
        routines.GetDacColour(i, red, green, blue);
        WritePaletteByte(memory, state, 3 * i, red);
        WritePaletteByte(memory, state, 3 * i + 1, green);
        WritePaletteByte(memory, state, 3 * i + 2, blue);
    }
}

}  // namespace queldar
