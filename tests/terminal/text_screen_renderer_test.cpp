// The text screen drawn into a string as the terminal would receive it: which cells are
// written, in which colours, at which positions.
#include "pc/display/terminal/text_screen_renderer.h"

#include <gtest/gtest.h>

#include <string>

namespace pc {
namespace {

TEST(SgrForeground, MapsPcColoursToAnsi) {
    // PC: 0 black, 1 blue, 2 green, 3 cyan, 4 red, 5 magenta, 6 brown, 7 grey; 8..15 bright.
    const int expected[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
    for (int colour = 0; colour < 16; ++colour)
        EXPECT_EQ(SgrForeground(colour), expected[colour]) << "colour " << colour;
}

TEST(SgrOfAttribute, BlinkIsSgr5AndTheBackgroundAlwaysBlack) {
    EXPECT_EQ(SgrOfAttribute(0x0A), "\x1b[0;92;40m");
    EXPECT_EQ(SgrOfAttribute(0x8A), "\x1b[0;5;92;40m");
    // A background in the attribute (bits 4..6) is not shown: the PC's screen is black.
    EXPECT_EQ(SgrOfAttribute(0x74), "\x1b[0;31;40m");
}

class TextScreenRendererTest : public testing::Test {
protected:
    TextScreenRendererTest() { grid_.fill(TextCell{' ', 0x07}); }
    void Put(int row, int column, const std::string& text, uint8_t attribute) {
        for (size_t i = 0; i < text.size(); ++i)
            grid_[row * 80 + column + static_cast<int>(i)] = {static_cast<uint8_t>(text[i]),
                                                              attribute};
    }
    // One writer throughout, as the display keeps one: colours in force are not repeated.
    std::string Render() {
        renderer_.Render(grid_, out_);
        return out_.Take();
    }

    TextGrid grid_;
    TextScreenRenderer renderer_;
    AnsiWriter out_;
};

TEST_F(TextScreenRendererTest, FirstDrawWritesEveryCellFromTheTopLeft) {
    Put(0, 3, "QUELDAR", 0x0A);
    const std::string out = Render();
    ASSERT_TRUE(out.starts_with("\x1b[1;1H\x1b[0;37;40m   \x1b[0;92;40mQUELDAR\x1b[0;37;40m"))
        << out;
    // All 2000 cells are drawn (blanks on black too, so no theme colour shows), and each row
    // begins with its own cursor move.
    EXPECT_NE(out.find("\x1b[25;1H"), std::string::npos);
    EXPECT_EQ(out.find("\x1b[26;"), std::string::npos);
}

TEST_F(TextScreenRendererTest, LaterDrawsWriteOnlyTheChangedCells) {
    Render();
    EXPECT_EQ(Render(), "");
    Put(5, 10, "ab", 0x0E);
    Put(24, 79, "z", 0x0F);
    EXPECT_EQ(Render(), "\x1b[6;11H\x1b[0;93;40mab\x1b[25;80H\x1b[0;97;40mz");
}

TEST_F(TextScreenRendererTest, AColourChangeAloneRedrawsTheCell) {
    Put(7, 0, "x", 0x02);
    Render();
    Put(7, 0, "x", 0x82);  // now blinking
    EXPECT_EQ(Render(), "\x1b[8;1H\x1b[0;5;32;40mx");
    Put(7, 0, "x", 0xF2);  // a background change does not show
    EXPECT_EQ(Render(), "");
}

TEST_F(TextScreenRendererTest, CodePage437BecomesUtf8) {
    Render();
    grid_[0] = {205, 0x04};   // the banner's double rule
    grid_[1] = {0x01, 0x04};  // a smiley, not a control code
    grid_[2] = {0x7F, 0x04};  // the house
    grid_[3] = {0x00, 0x04};  // code 0 shows as a blank
    EXPECT_EQ(Render(), "\x1b[1;1H\x1b[0;31;40m\u2550\u263a\u2302 ");
}

TEST_F(TextScreenRendererTest, AfterTheLastColumnTheNextRowIsPlacedAfresh) {
    Render();
    Put(2, 79, "a", 0x07);
    Put(3, 0, "b", 0x07);
    // Column 80 may leave the terminal waiting to wrap, so row 4 gets its own cursor move.
    EXPECT_EQ(Render(), "\x1b[3;80Ha\x1b[4;1Hb");
}

TEST_F(TextScreenRendererTest, InvalidateDrawsEverythingAgain) {
    Put(12, 30, "Press any key", 0x0F);
    const std::string first = Render();
    renderer_.Invalidate();
    out_.Forget();
    EXPECT_EQ(Render(), first);
}

}  // namespace
}  // namespace pc
