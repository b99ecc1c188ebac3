#include "converter/picture/palettes.h"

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

// What a mode set leaves in DAC registers 0 .. 15. In the 16-colour modes register i holds EGA
// colour code i: bits 0, 1 and 2 add 42 to blue, green and red, bits 3, 4 and 5 add 21.
constexpr std::array<Levels, 16> kSixteenColourModeDac = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 42, 0},
    {42, 42, 42},
    {0, 0, 21},
    {0, 0, 63},
    {0, 42, 21},
    {0, 42, 63},
    {42, 0, 21},
    {42, 0, 63},
    {42, 42, 21},
    {42, 42, 63},
}};
// In mode 13 they hold the sixteen text colours.
constexpr std::array<Levels, 16> kMode13Dac = {{
    {0, 0, 0},
    {0, 0, 42},
    {0, 42, 0},
    {0, 42, 42},
    {42, 0, 0},
    {42, 0, 42},
    {42, 21, 0},
    {42, 42, 42},
    {21, 21, 21},
    {21, 21, 63},
    {21, 63, 21},
    {21, 63, 63},
    {63, 21, 21},
    {63, 21, 63},
    {63, 63, 21},
    {63, 63, 63},
}};

}  // namespace

Levels DefaultDacLevels(View view, int index) {
    return (view == View::Mcga ? kMode13Dac : kSixteenColourModeDac).at(static_cast<size_t>(index));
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
    // The product in single precision, as the program computes it, then rounded.
    const double product = static_cast<double>(step * static_cast<float>(index));
    const auto whole = static_cast<int32_t>(product);  // the levels are never negative
    const double fraction = product - whole;
    const bool up = fraction > 0.5 || (fraction == 0.5 && whole % 2 == 1);
    return static_cast<int16_t>(up ? whole + 1 : whole);
}

std::array<Levels, 4> EgaPalette(int number) {
    return kEgaPalettes.at(number);
}

int16_t EgaColourCode(int16_t red, int16_t green, int16_t blue) {
    return static_cast<int16_t>(LevelBits(red, 32, 4) + LevelBits(green, 16, 2) +
                                LevelBits(blue, 8, 1));
}

}  // namespace queldar
