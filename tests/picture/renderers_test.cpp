/*
 * Checks the block mappings of the picture views and what the views then put on the screen. The
 * mapping test compares ColumnTable and FirstSourceRow with values written as numbers. The drawing
 * tests write bitmap bytes, in which a set bit is black, into the machine's memory at
 * kPictureBitmap, run a view and compare the screen colours with the white source pixels counted
 * in each block. A view draws into the current mode, so SetMode has to come first, and
 * ExpectScreen has a picture to check only after Draw.
 */
#include "converter/view/renderers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "pc/pc.h"
#include "picture/picture_memory.h"

namespace queldar {
namespace {

using testing::Fill;
using testing::kPictureBitmap;

// One expected mapping value. `columns` chooses the function under test: true looks `index` up in
// the table from ColumnTable, false passes it to FirstSourceRow.
struct MappingCase {
    const char* what;
    const BlockMapping* mapping;
    bool columns;
    int index;
    uint32_t first_source;
};

// The sample values of the mappings, screen index to first source index.
TEST(BlockMappingTest, SampleValues) {
    // The values show that fractions are dropped, not rounded: EGA row 349 is 718 * 349 / 350 =
    // 715.9 and gives 715, and MCGA column 1 is 571 / 192 = 2.97 and gives 2.
    const MappingCase cases[] = {
        {"EGA columns", &kEgaMapping, true, 0, 0},
        {"EGA columns", &kEgaMapping, true, 1, 1},
        {"EGA columns", &kEgaMapping, true, 2, 2},
        {"EGA columns", &kEgaMapping, true, 3, 4},
        {"EGA columns", &kEgaMapping, true, 382, 571},
        {"EGA columns", &kEgaMapping, true, 383, 572},
        {"EGA rows", &kEgaMapping, false, 0, 0},
        {"EGA rows", &kEgaMapping, false, 1, 2},
        {"EGA rows", &kEgaMapping, false, 2, 4},
        {"EGA rows", &kEgaMapping, false, 3, 6},
        {"EGA rows", &kEgaMapping, false, 348, 713},
        {"EGA rows", &kEgaMapping, false, 349, 715},
        {"XVGA columns", &kXvgaMapping, true, 0, 0},
        {"XVGA columns", &kXvgaMapping, true, 1, 1},
        {"XVGA columns", &kXvgaMapping, true, 2, 3},
        {"XVGA columns", &kXvgaMapping, true, 3, 4},
        {"XVGA columns", &kXvgaMapping, true, 358, 572},
        {"XVGA columns", &kXvgaMapping, true, 359, 574},
        {"XVGA rows", &kXvgaMapping, false, 0, 0},
        {"XVGA rows", &kXvgaMapping, false, 1, 1},
        {"XVGA rows", &kXvgaMapping, false, 2, 2},
        {"XVGA rows", &kXvgaMapping, false, 3, 4},
        {"XVGA rows", &kXvgaMapping, false, 478, 716},
        {"XVGA rows", &kXvgaMapping, false, 479, 718},
        {"MCGA columns", &kMcgaMapping, true, 0, 0},
        {"MCGA columns", &kMcgaMapping, true, 1, 2},
        {"MCGA columns", &kMcgaMapping, true, 2, 5},
        {"MCGA columns", &kMcgaMapping, true, 3, 8},
        {"MCGA columns", &kMcgaMapping, true, 190, 565},
        {"MCGA columns", &kMcgaMapping, true, 191, 568},
        {"MCGA rows", &kMcgaMapping, false, 0, 0},
        {"MCGA rows", &kMcgaMapping, false, 1, 3},
        {"MCGA rows", &kMcgaMapping, false, 2, 7},
        {"MCGA rows", &kMcgaMapping, false, 3, 10},
        {"MCGA rows", &kMcgaMapping, false, 198, 707},
        {"MCGA rows", &kMcgaMapping, false, 199, 711},
        {"VGA columns", &kVgaMapping, true, 287, 574},
        {"VGA rows", &kVgaMapping, false, 359, 718},
    };
    for (const MappingCase& c : cases) {
        if (c.columns) {
            const auto table = ColumnTable(*c.mapping);
            // ASSERT rather than EXPECT, because the next line indexes the table and would read
            // past the end of a short one.
            ASSERT_EQ(table.size(), static_cast<size_t>(c.mapping->screen_columns)) << c.what;
            EXPECT_EQ(table[c.index], c.first_source) << c.what << " " << c.index;
        } else {
            EXPECT_EQ(FirstSourceRow(*c.mapping, c.index), c.first_source)
                << c.what << " " << c.index;
        }
    }
}

// One view as a test parameter. Its mapping also gives the size of the drawn area, and `all_white`
// equals the number of source pixels in a block: 4 for 2 x 2, 12 for 3 x 4.
struct View {
    const char* name;
    int mode;
    const BlockMapping* mapping;
    std::function<void(pc::Pc&, const FarAddress&)> draw;
    int all_white;  // colour of an all-white block
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of View.
void PrintTo(const View& view, std::ostream* out) {
    *out << view.name << " view";
}

const View kViews[] = {
    {"VGA", 12, &kVgaMapping, DrawVgaView, 4},
    {"XVGA", 12, &kXvgaMapping, DrawXvgaView, 4},
    {"EGA", 9, &kEgaMapping, DrawEgaView, 4},
    {"MCGA", 13, &kMcgaMapping, DrawMcgaView, 12},
};

class RendererTest : public ::testing::TestWithParam<View> {
protected:
    // Draws a bitmap of `byte` everywhere; `last_row` (when not -1) for row 719. The bytes of
    // the table behind the bitmap are black, which no renderer may ever show.
    void Draw(uint8_t byte, int last_row = -1) {
        const View& view = GetParam();
        ASSERT_TRUE(pc.video.SetMode(view.mode));
        // The order of the two fills matters: the reverse would paint the picture itself black.
        Fill(pc.memory, kPictureBitmap, kWorkTableBytes, 0xFF);
        Fill(pc.memory, kPictureBitmap, kBitmapBytes, byte);
        // `last_row` is an int so that -1 can mean none while 0xFF, which is 255 here, stays a
        // usable byte.
        if (last_row >= 0)
            Fill(pc.memory, kPictureBitmap, kBitmapRowBytes, static_cast<uint8_t>(last_row),
                 kBitmapBytes - kBitmapRowBytes);
        view.draw(pc, kPictureBitmap);
    }
    // Every pixel of the screen: `inside(c, r)` within the drawn area, 0 outside it.
    void ExpectScreen(const std::function<int(int, int)>& inside) {
        const View& view = GetParam();
        const pc::ModeGeometry screen = pc.video.geometry();
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                const bool drawn =
                    x < view.mapping->screen_columns && y < view.mapping->screen_rows;
                const int expected = drawn ? inside(x, y) : 0;
                // ASSERT ends the scan at the first wrong pixel, where EXPECT could report every
                // pixel of a 640 x 480 screen.
                ASSERT_EQ(pc.video.PixelAttribute(x, y), expected) << "pixel " << x << "," << y;
            }
        }
    }

    // GoogleTest builds a new fixture for each test and view, so no picture is left over from
    // another case.
    pc::Pc pc;
};

TEST_P(RendererTest, AllWhiteDrawsTheLightestColourOverTheArea) {
    Draw(0x00);
    ExpectScreen([&](int, int) { return GetParam().all_white; });
}

TEST_P(RendererTest, AllBlackDrawsColourZero) {
    Draw(0xFF);
    ExpectScreen([](int, int) { return 0; });
}

TEST_P(RendererTest, AlternatingColumnsCountTheirWhites) {
    Draw(0x55);  // white at even columns
    // A block of the 16-colour views is two columns wide, so wherever it starts it holds one white
    // column of two pixels, which gives colour 2.
    if (GetParam().mode != 13) {
        ExpectScreen([](int, int) { return 2; });
        return;
    }
    const auto columns = ColumnTable(kMcgaMapping);
    // Three columns hold two white ones when the first is even, otherwise one, times four rows.
    // Column 1 starts at source 2 with whites at 2 and 4, so 8; column 2 starts at 5 with a white
    // at 6, so 4.
    ExpectScreen([&](int c, int) { return columns[c] % 2 == 0 ? 8 : 4; });
}

TEST_P(RendererTest, LastSourceRowReachesOnlyTheViewsThatSampleIt) {
    Draw(0x00, 0xFF);
    const View& view = GetParam();
    // The last blocks of VGA and XVGA start at row 718 and take in 719, so half their pixels are
    // black. EGA ends with rows 715 and 716 and MCGA with 711 to 714, so neither changes.
    const bool samples_row_719 = view.mapping == &kVgaMapping || view.mapping == &kXvgaMapping;
    const int last = view.mapping->screen_rows - 1;
    ExpectScreen([&](int, int r) {
        if (samples_row_719 && r == last) return 2;
        return view.all_white;
    });
}

INSTANTIATE_TEST_SUITE_P(Views, RendererTest, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

// One black source pixel at (10, 20): the views put it where their mappings say, and
// nowhere else, which a swapped axis or a mirrored bit would miss.
TEST(RendererPlacementTest, OneBlackPixelLandsInItsBlock) {
    struct Case {
        const char* name;
        int mode;
        void (*draw)(pc::Pc&, const FarAddress&);
        int x, y, colour, others;
    };
    // For EGA, column 7 starts at 574 * 7 / 384 = 10 and row 10 at 718 * 10 / 350 = 20. One black
    // pixel of four leaves colour 3.
    const Case cases[] = {
        {"VGA", 12, DrawVgaView, 5, 10, 3, 4},
        {"EGA", 9, DrawEgaView, 7, 10, 3, 4},
    };
    for (const Case& c : cases) {
        pc::Pc pc;
        ASSERT_TRUE(pc.video.SetMode(c.mode));
        Fill(pc.memory, kPictureBitmap, kBitmapBytes, 0x00);
        Fill(pc.memory, kPictureBitmap, 1, 0x20, 72 * 20 + 1);  // bit 5 of byte 1: x = 10
        c.draw(pc, kPictureBitmap);
        // This corner is wide enough to show swapped axes too: the VGA block would then darken
        // (10, 5) instead of (5, 10).
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(pc.video.PixelAttribute(x, y), x == c.x && y == c.y ? c.colour : c.others)
                    << c.name << " pixel " << x << "," << y;
    }
}

TEST(RendererPlacementTest, McgaViewWritesBytesInRowsOf320) {
    pc::Pc pc;
    ASSERT_TRUE(pc.video.SetMode(13));
    Fill(pc.memory, kPictureBitmap, kBitmapBytes, 0x00);
    // Source rows 3 .. 6 black: screen row 1 (rows 3 .. 6) is black, row 0 (0 .. 3) has
    // one black row in four and row 2 (7 .. 10) none.
    Fill(pc.memory, kPictureBitmap, 4 * kBitmapRowBytes, 0xFF, 3 * kBitmapRowBytes);
    DrawMcgaView(pc, kPictureBitmap);
    // Three white rows of three pixels remain in this block, so 12 - 3 = 9.
    EXPECT_EQ(pc.memory.Read(0xA000, 0), 9);
    EXPECT_EQ(pc.memory.Read(0xA000, 320), 0);
    EXPECT_EQ(pc.memory.Read(0xA000, 320 + 191), 0);
    EXPECT_EQ(pc.memory.Read(0xA000, 640), 12);
    EXPECT_EQ(pc.memory.Read(0xA000, 320 + 192), 0);  // beyond the area: as the mode set left it
}

}  // namespace
}  // namespace queldar
