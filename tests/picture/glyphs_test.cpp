#include "pc/vga/glyphs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "pc/codepage437.h"
#include "pc/vga/cell_glyphs.h"
#include "pc/vga/console_font.h"
#include "pc/vga/video_card.h"
#include "support/temp_dir.h"

namespace pc {
namespace {

constexpr const char* kFonts = "/usr/share/consolefonts";

ConsoleFont LoadFont(const char* name) {
    std::string problem;
    auto font = ConsoleFont::Load(std::string(kFonts) + "/" + name, problem);
    if (!font) throw std::runtime_error(problem);
    return *font;
}

// A small font of our own in version 1 of the format: 256 glyphs of 8 x 4 whose first row
// holds the glyph's number, and a table that names U+0041 for glyph 7, then a sequence that
// must be ignored, and U+263A for glyph 9.
std::vector<uint8_t> TinyPsf1() {
    std::vector<uint8_t> bytes = {0x36, 0x04, 0x02, 4};
    for (int g = 0; g < 256; ++g) bytes.insert(bytes.end(), {static_cast<uint8_t>(g), 0, 0, 0});
    auto word = [&](uint16_t w) { bytes.insert(bytes.end(), {uint8_t(w), uint8_t(w >> 8)}); };
    for (int g = 0; g < 256; ++g) {
        if (g == 7) word(0x41), word(0xFFFE), word(0x42), word(0x301);
        if (g == 9) word(0x263A);
        word(0xFFFF);
    }
    return bytes;
}

TEST(ConsoleFontTest, ReadsTheUnicodeTableOfAVersion1Font) {
    std::string problem;
    const auto font = ConsoleFont::Parse(TinyPsf1(), problem);
    ASSERT_TRUE(font) << problem;
    EXPECT_EQ(font->width(), 8);
    EXPECT_EQ(font->height(), 4);
    EXPECT_EQ(font->GlyphIndex(U'A'), 7);
    EXPECT_EQ(font->GlyphIndex(U'\u263A'), 9);
    EXPECT_EQ(font->GlyphIndex(U'B'), -1);  // only as part of a sequence
    // Glyph 7's first row is 00000111.
    EXPECT_FALSE(font->Pixel(7, 4, 0));
    EXPECT_TRUE(font->Pixel(7, 5, 0));
    EXPECT_TRUE(font->Pixel(7, 7, 0));
    EXPECT_FALSE(font->Pixel(7, 7, 1));
}

TEST(ConsoleFontTest, ReadsAVersion2FontWithUtf8Table) {
    std::vector<uint8_t> bytes = {0x72, 0xB5, 0x4A, 0x86};
    auto u32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> 8 * i));
    };
    u32(0), u32(32), u32(1), u32(2), u32(2 * 2), u32(2), u32(10);    // 2 glyphs of 10 x 2
    bytes.insert(bytes.end(), {0xFF, 0xC0, 0x00, 0x00});             // glyph 0: top row full
    bytes.insert(bytes.end(), {0x00, 0x00, 0x80, 0x40});             // glyph 1: (0,1) and (9,1)
    bytes.insert(bytes.end(), {'x', 0xFF, 0xE2, 0x96, 0x88, 0xFF});  // "x"; U+2588
    std::string problem;
    const auto font = ConsoleFont::Parse(bytes, problem);
    ASSERT_TRUE(font) << problem;
    EXPECT_EQ(font->width(), 10);
    EXPECT_EQ(font->GlyphIndex(U'x'), 0);
    EXPECT_EQ(font->GlyphIndex(U'\u2588'), 1);
    EXPECT_TRUE(font->Pixel(0, 9, 0));
    EXPECT_TRUE(font->Pixel(1, 9, 1));
    EXPECT_FALSE(font->Pixel(1, 8, 1));
}

TEST(ConsoleFontTest, DamagedOrMissingFilesAreRefusedWithAReason) {
    test_support::TempDir dir;
    auto truncated = TinyPsf1();
    truncated.resize(500);  // ends inside the glyphs
    const std::vector<std::vector<uint8_t>> damaged = {
        {}, {0x36}, truncated, {0x72, 0xB5, 0x4A, 0x86, 0, 0, 0, 0}, {'n', 'o', 't', ' '}};
    for (size_t i = 0; i < damaged.size(); ++i) {
        const auto path = dir / ("font" + std::to_string(i));
        test_support::WriteFile(path, damaged[i]);
        std::string problem;
        EXPECT_FALSE(ConsoleFont::Load(path.string(), problem)) << i;
        EXPECT_FALSE(problem.empty()) << i;
    }
    std::string problem;
    EXPECT_FALSE(ConsoleFont::Load((dir / "missing.psf.gz").string(), problem));
    EXPECT_NE(problem.find("missing.psf.gz"), std::string::npos);
}

// The glyph of 'A' drawn in mode 12 at text cell (2, 3) in yellow: the font's ink pixels in
// colour 14 and the rest of the cell 0, over a screen that was white around it.
TEST(GlyphPainterTest, DrawsTheFontsGlyphInTheCellsColour) {
    const ConsoleFont font = LoadFont("Uni2-VGA16.psf.gz");
    const int glyph = font.GlyphIndex(U'A');
    ASSERT_GE(glyph, 0);
    VideoCard card;
    ASSERT_TRUE(card.SetMode(12));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 48; ++x) card.PutPixel(x, y, 15);
    card.SetCell(2, 3, {'A', 0x0E});
    int ink = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 8; ++x) {
            const int expected = font.Pixel(glyph, x, y) ? 14 : 0;
            ink += expected != 0;
            ASSERT_EQ(card.PixelAttribute(24 + x, 32 + y), expected) << x << "," << y;
        }
    }
    EXPECT_GT(ink, 10);
    EXPECT_EQ(card.PixelAttribute(23, 32), 15);  // the neighbouring cells are untouched
    EXPECT_EQ(card.PixelAttribute(32, 32), 15);
    EXPECT_EQ(card.PixelAttribute(24, 48), 15);
    EXPECT_EQ(card.cell(2, 3).character, 'A');  // and the cell is still a cell
}

TEST(GlyphPainterTest, EachModeHasItsOwnCellSize) {
    struct Case {
        int mode, cell_width, cell_height;
    };
    for (const Case c : {Case{9, 8, 14}, Case{13, 4, 8}, Case{12, 8, 16}}) {
        VideoCard card;
        ASSERT_TRUE(card.SetMode(c.mode));
        const ModeGeometry screen = card.geometry();
        for (int y = 0; y < screen.height; ++y)
            for (int x = 0; x < screen.width; ++x) card.PutPixel(x, y, 9);
        card.SetCell(24, 79, {0xDB, 0x0F});  // the full block, in the bottom right cell
        const int left = 79 * c.cell_width;
        const int top = 24 * c.cell_height;
        EXPECT_EQ(card.PixelAttribute(left + 1, top + c.cell_height / 2), 15) << c.mode;
        EXPECT_EQ(card.PixelAttribute(left - 1, top), 9) << c.mode;
        EXPECT_EQ(card.PixelAttribute(left, top - 1), 9) << c.mode;
        if (c.mode == 12) {
            EXPECT_EQ(card.PixelAttribute(left, 400), 9);  // below the 25 rows
        }
    }
}

TEST(CellGlyphsTest, MissingCharactersComeFromAnotherFontScaledToTheCell) {
    CellGlyphs glyphs(kFonts);
    ASSERT_EQ(glyphs.fonts_loaded(), 3);
    // The 16-pixel font has no smiling face (code 1); the 14-pixel one has, stretched to 16.
    ASSERT_LT(LoadFont("Uni2-VGA16.psf.gz").GlyphIndex(Cp437ToUnicode(1)), 0);
    const CellShape& smile = glyphs.Shape(1, 8, 16);
    EXPECT_NE(smile, CellShape{});
    EXPECT_NE(smile, BoxShape(8, 16));
    // Mode 13 draws the 8 x 8 glyphs at half width: nothing right of the cell's 4 columns.
    const CellShape& a = glyphs.Shape('A', 4, 8);
    EXPECT_NE(a, CellShape{});
    for (int y = 0; y < 16; ++y) EXPECT_EQ(a[y] & 0x0F, 0) << y;
    for (int y = 8; y < 16; ++y) EXPECT_EQ(a[y], 0) << y;
}

TEST(CellGlyphsTest, WithoutFontsCharactersAreBoxesAndBlanksStayBlank) {
    test_support::TempDir empty;
    CellGlyphs glyphs(empty.str());
    EXPECT_EQ(glyphs.fonts_loaded(), 0);
    EXPECT_EQ(glyphs.problems().size(), 3u);
    EXPECT_EQ(glyphs.Shape('A', 8, 16), BoxShape(8, 16));
    EXPECT_EQ(glyphs.Shape(' ', 8, 16), CellShape{});
    EXPECT_EQ(glyphs.Shape(0, 4, 8), CellShape{});
    EXPECT_NE(BoxShape(4, 8), CellShape{});
}

TEST(GlyphPainterTest, FontsDirectoryComesFromTheEnvironment) {
    test_support::TempDir empty;
    setenv("PC_CONSOLE_FONTS", empty.str().c_str(), 1);
    EXPECT_EQ(CellGlyphs::FontsDirectory(), empty.str());
    VideoCard card;  // its painter reads the fonts at the first glyph, from the empty directory
    ASSERT_TRUE(card.SetMode(12));
    card.SetCell(0, 0, {'A', 0x0F});
    unsetenv("PC_CONSOLE_FONTS");
    const CellShape box = BoxShape(8, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(card.PixelAttribute(x, y), (box[y] >> (7 - x)) & 1 ? 15 : 0) << x << "," << y;
    EXPECT_EQ(CellGlyphs::FontsDirectory(), kFonts);
    // Every card draws with the one copy of the fonts of a directory.
    CellGlyphs& shared = CellGlyphs::Shared();
    EXPECT_EQ(&CellGlyphs::Shared(), &shared);
    EXPECT_EQ(shared.fonts_loaded(), 3);
}

}  // namespace
}  // namespace pc
