#include "converter/picture/palettes.h"

#include "converter/machine/environment.h"
#include "converter/machine/numbers.h"
#include "converter/machine/program_services.h"
#include "converter/state.h"
#include "pc/vga/video_card.h"

namespace queldar {
namespace {

constexpr std::array<std::array<Levels, 4>, 10> kEgaPalettes = {{
    {{{21, 0, 0}, {42, 21, 0}, {63, 42, 21}, {63, 63, 42}}},   // on entering the view
    {{{21, 0, 0}, {42, 21, 21}, {63, 42, 42}, {63, 63, 63}}},  // 1
    {{{0, 21, 0}, {21, 42, 21}, {42, 63, 42}, {63, 63, 63}}},  // 2
    {{{0, 0, 21}, {21, 21, 42}, {42, 42, 63}, {63, 63, 63}}},  // 3
    {{{21, 0, 0}, {42, 21, 0}, {63, 42, 21}, {63, 63, 42}}},   // 4, the first one again
    {{{21, 0, 0}, {42, 0, 21}, {63, 21, 42}, {63, 42, 63}}},   // 5
    {{{21, 21, 0}, {42, 42, 0}, {63, 63, 0}, {63, 63, 42}}},   // 6
    {{{0, 21, 21}, {0, 42, 42}, {0, 63, 63}, {42, 63, 63}}},   // 7
    {{{21, 0, 21}, {42, 0, 42}, {63, 0, 63}, {63, 42, 63}}},   // 8
    {{{0, 21, 0}, {0, 42, 21}, {21, 63, 42}, {42, 63, 63}}},   // 9
}};

// What one level contributes to the EGA code: low bits 5, 4, 3 and high bits 2, 1, 0 for
// red, green and blue.
int16_t LevelBits(int16_t level, int16_t low_bit, int16_t high_bit) {
    switch (level) {
        case 21:
            return low_bit;
        case 42:
            return high_bit;
        case 63:
            return static_cast<int16_t>(low_bit + high_bit);
        default:
            return 0;
    }
}

void WritePaletteByte(Environment& env, const ConverterState& state, int index, int16_t level) {
    env.pc.memory.WriteLinear(LinearOf(state.PaletteTable) + static_cast<uint32_t>(index),
                              static_cast<uint8_t>(level));
}

}  // namespace

Levels DefaultDacLevels(View view, int index) {
    // What the PC's own mode sets load.
    const pc::Rgb6 levels =
        view == View::Mcga ? pc::VideoCard::TextColour(index) : pc::VideoCard::EgaColour(index);
    return {levels.red, levels.green, levels.blue};
}

std::array<uint8_t, 48> SavedPalette(View view, int ega_palette) {
    std::array<uint8_t, 48> table{};
    auto put = [&table](int index, const Levels& l) {
        table[3 * index] = static_cast<uint8_t>(l.red);
        table[3 * index + 1] = static_cast<uint8_t>(l.green);
        table[3 * index + 2] = static_cast<uint8_t>(l.blue);
    };
    if (view == View::Ega) {
        const std::array<Levels, 4> palette = EgaPalette(ega_palette);
        for (int attribute = 1; attribute <= 4; ++attribute) put(attribute, palette[attribute - 1]);
        return table;
    }
    const bool mcga = view == View::Mcga;
    const int greys = mcga ? 13 : 5;
    const float step = mcga ? kThirteenGreyStep : kFiveGreyStep;
    for (int i = 0; i < 16; ++i) {
        if (i < greys) {
            const int16_t level = RampLevel(step, i);
            put(i, {level, level, level});
        } else {
            put(i, DefaultDacLevels(view, i));
        }
    }
    return table;
}

int16_t RampLevel(float step, int index) {
    return static_cast<int16_t>(
        RoundHalfEven(static_cast<double>(step * static_cast<float>(index))));
}

std::array<Levels, 4> EgaPalette(int number) {
    return kEgaPalettes.at(number);
}

int16_t EgaColourCode(int16_t red, int16_t green, int16_t blue) {
    return static_cast<int16_t>(LevelBits(red, 32, 4) + LevelBits(green, 16, 2) +
                                LevelBits(blue, 8, 1));
}

void SetEgaPaletteEntry(Environment& env, ConverterState& state, int16_t attribute, int16_t red,
                        int16_t green, int16_t blue) {
    WritePaletteByte(env, state, 3 * attribute, red);
    WritePaletteByte(env, state, 3 * attribute + 1, green);
    WritePaletteByte(env, state, 3 * attribute + 2, blue);
    env.graphics.SetPaletteRegister(attribute, EgaColourCode(red, green, blue));
}

void ApplyEgaPalette(Environment& env, ConverterState& state, int number) {
    const std::array<Levels, 4> palette = EgaPalette(number);
    for (int16_t attribute = 4; attribute >= 1; --attribute) {
        const Levels& l = palette[attribute - 1];
        SetEgaPaletteEntry(env, state, attribute, l.red, l.green, l.blue);
    }
}

void CapturePalette(Environment& env, ConverterState& state) {
    for (int16_t i = 0; i < 16; ++i) {
        int16_t red = 0, green = 0, blue = 0;
        env.routines.GetDacColour(i, red, green, blue);
        WritePaletteByte(env, state, 3 * i, red);
        WritePaletteByte(env, state, 3 * i + 1, green);
        WritePaletteByte(env, state, 3 * i + 2, blue);
    }
}

}  // namespace queldar
