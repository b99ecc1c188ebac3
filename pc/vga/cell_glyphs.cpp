#include "pc/vga/cell_glyphs.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "pc/codepage437.h"

#ifndef QUELDAR_CONSOLE_FONTS
#define QUELDAR_CONSOLE_FONTS "/usr/share/consolefonts"
#endif

namespace pc {
namespace {

// In the order in which they stand in for each other: the tallest first. Each is taken to be
// as tall as its name says until it is read.
struct FontFile {
    const char* name;
    int height;
};
constexpr FontFile kFontFiles[] = {
    {"Uni2-VGA16.psf.gz", 16}, {"Uni2-VGA14.psf.gz", 14}, {"Uni2-VGA8.psf.gz", 8}};
static_assert(std::size(kFontFiles) == CellGlyphs::kFontCount);

bool IsBlank(char32_t character) {
    return character == 0 || character == U' ' || character == 0x00A0;
}

// The cell pixel (x, y) is set when any font pixel of the part of the glyph it covers is set:
// so a glyph drawn at half width keeps its thin strokes, and one drawn taller repeats rows.
bool ScaledPixel(const ConsoleFont& font, int glyph, int x, int y, int cell_width,
                 int cell_height) {
    const int x_begin = x * font.width() / cell_width;
    const int x_end = std::max(x_begin + 1, (x + 1) * font.width() / cell_width);
    const int y_begin = y * font.height() / cell_height;
    const int y_end = std::max(y_begin + 1, (y + 1) * font.height() / cell_height);
    for (int fy = y_begin; fy < y_end; ++fy)
        for (int fx = x_begin; fx < x_end; ++fx)
            if (font.Pixel(glyph, fx, fy)) return true;
    return false;
}

}  // namespace

CellGlyphs::CellGlyphs(const std::string& fonts_directory) : directory_(fonts_directory) {}

const ConsoleFont* CellGlyphs::Font(size_t index) {
    if (!tried_[index]) {
        tried_[index] = true;
        std::string problem;
        fonts_[index] = ConsoleFont::Load(directory_ + "/" + kFontFiles[index].name, problem);
        if (!fonts_[index]) problems_.push_back(problem);
    }
    return fonts_[index] ? &*fonts_[index] : nullptr;
}

int CellGlyphs::fonts_loaded() {
    int loaded = 0;
    for (size_t index = 0; index < kFontCount; ++index) loaded += Font(index) ? 1 : 0;
    return loaded;
}

const std::vector<std::string>& CellGlyphs::problems() {
    fonts_loaded();
    return problems_;
}

std::string CellGlyphs::FontsDirectory() {
    const char* chosen = std::getenv("PC_CONSOLE_FONTS");
    if (chosen && *chosen) return chosen;
    return QUELDAR_CONSOLE_FONTS;
}

CellGlyphs& CellGlyphs::Shared() {
    static std::map<std::string, std::unique_ptr<CellGlyphs>> loaded;
    const std::string directory = FontsDirectory();
    std::unique_ptr<CellGlyphs>& glyphs = loaded[directory];
    if (!glyphs) glyphs = std::make_unique<CellGlyphs>(directory);
    return *glyphs;
}

const CellShape& CellGlyphs::Shape(uint8_t character, int cell_width, int cell_height) {
    cell_width = std::clamp(cell_width, 1, kWidestCell);
    cell_height = std::clamp(cell_height, 1, kTallestCell);
    const std::array<int, 3> key = {cell_width, cell_height, character};
    auto found = shapes_.find(key);
    if (found == shapes_.end())
        found = shapes_.emplace(key, Make(character, cell_width, cell_height)).first;
    return found->second;
}

CellShape CellGlyphs::Make(uint8_t character, int cell_width, int cell_height) {
    const char32_t unicode = Cp437ToUnicode(character);
    // A blank is blank in every font: no font is read for it, so a screen cleared in a
    // graphics mode does not read them.
    if (unicode == 0 || IsBlank(unicode)) return {};

    // The cell's own font (the one as tall as the cell) first, then the others: a font is
    // read only when a character is looked for in it.
    std::vector<size_t> order;
    for (size_t index = 0; index < kFontCount; ++index)
        if (kFontFiles[index].height == cell_height) order.push_back(index);
    for (size_t index = 0; index < kFontCount; ++index)
        if (kFontFiles[index].height != cell_height) order.push_back(index);

    for (size_t index : order) {
        const ConsoleFont* font = Font(index);
        if (!font) continue;
        const int glyph = font->GlyphIndex(unicode);
        if (glyph < 0) continue;
        CellShape shape{};
        for (int y = 0; y < cell_height; ++y)
            for (int x = 0; x < cell_width; ++x)
                if (ScaledPixel(*font, glyph, x, y, cell_width, cell_height))
                    shape[y] |= static_cast<uint8_t>(0x80 >> x);
        return shape;
    }
    return BoxShape(cell_width, cell_height);
}

CellShape BoxShape(int cell_width, int cell_height) {
    cell_width = std::clamp(cell_width, 1, CellGlyphs::kWidestCell);
    cell_height = std::clamp(cell_height, 1, CellGlyphs::kTallestCell);
    // A frame that leaves the gap a font leaves between neighbouring cells.
    const int left = cell_width >= 8 ? 1 : 0;
    const int right = std::max(left, cell_width - 2);
    const int top = cell_height / 8;
    const int bottom = std::max(top, cell_height - 1 - cell_height / 8);
    CellShape shape{};
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const bool edge = y == top || y == bottom || x == left || x == right;
            if (edge) shape[y] |= static_cast<uint8_t>(0x80 >> x);
        }
    }
    return shape;
}

}  // namespace pc
