// The shapes of code page 437 characters in the text cells of each mode, from the host's
// console fonts: 8 x 16 (Uni2-VGA16), 8 x 14 (Uni2-VGA14) and 4 x 8 (Uni2-VGA8 at half
// width). A character that the cell's own font lacks is taken from another of the three,
// scaled to the cell; one that none of them has, or any character when no font could be
// read, is drawn as a box; a blank (space, no-break space, NUL) is always empty. A font is
// read when it is first needed.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "pc/vga/console_font.h"

namespace pc {

// One row of bits per cell row, the leftmost pixel in bit 7; cells are at most 8 x 16.
using CellShape = std::array<uint8_t, 16>;

class CellGlyphs {
public:
    static constexpr int kWidestCell = 8;
    static constexpr int kTallestCell = 16;
    static constexpr size_t kFontCount = 3;

    // The three fonts of `fonts_directory`; a font that is missing or damaged is left out,
    // with the reason in problems().
    explicit CellGlyphs(const std::string& fonts_directory);

    // PC_CONSOLE_FONTS when set, otherwise where the build found the console fonts.
    static std::string FontsDirectory();
    // The fonts of FontsDirectory(), read the first time they are asked for and then shared
    // by everything in the process that draws text cells.
    static CellGlyphs& Shared();

    // The shape of `character` in a cell of the given size (width 1 .. 8, height 1 .. 16).
    const CellShape& Shape(uint8_t character, int cell_width, int cell_height);

    // Both read every font that has not been read yet.
    int fonts_loaded();
    const std::vector<std::string>& problems();

private:
    CellShape Make(uint8_t character, int cell_width, int cell_height);
    const ConsoleFont* Font(size_t index);  // read the first time; null when it cannot be

    std::string directory_;
    std::array<std::optional<ConsoleFont>, kFontCount> fonts_;
    std::array<bool, kFontCount> tried_{};
    std::vector<std::string> problems_;
    std::map<std::array<int, 3>, CellShape> shapes_;  // (width, height, character)
};

// The outline drawn for a character that no font has.
CellShape BoxShape(int cell_width, int cell_height);

}  // namespace pc
