// The pixels a picture is handed to the encoder in: whole scales by nearest neighbour in a
// canvas of whole cells, or an average where the terminal has too few pixels.
#include "pc/display/terminal/picture_canvas.h"

#include <gtest/gtest.h>

#include "pc/vga/video_card.h"
#include "support/frame_of.h"

namespace pc {
namespace {

using test_support::FrameOf;

struct Colour {
    int red, green, blue;
    friend bool operator==(const Colour&, const Colour&) = default;
};

constexpr Colour kBlack = {0, 0, 0};
constexpr Colour kWhite = {255, 255, 255};

Colour At(const PictureCanvas& canvas, int x, int y) {
    const uint8_t* p = &canvas.rgba[(static_cast<size_t>(y) * canvas.width + x) * 4];
    return {p[0], p[1], p[2]};
}

// An irregular pattern, so that a row or column taken from the wrong place shows.
bool Lit(int x, int y) {
    return (x * 7 + y * 3) % 5 == 0;
}

// A frame of mode 12 or 9: value 15 (white through palette register 15 and DAC 63) where Lit.
Frame Patterned(int mode) {
    VideoCard card;
    EXPECT_TRUE(card.SetMode(mode));
    const ModeGeometry g = card.geometry();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) card.PutPixel(x, y, Lit(x, y) ? 15 : 0);
    return FrameOf(card);
}

TEST(PictureCanvas, NineByTwentyCellsHoldTheVgaScreenAtScaleOneWithBlackToSpare) {
    const Frame frame = Patterned(12);
    const TerminalSize kitty{80, 25, 9, 20};
    const PictureBox box = PictureBoxFor(frame, kitty);
    EXPECT_EQ(box, (PictureBox{1, 1, 24, 72}));  // 72 columns of 9 hold 640 with 8 to spare
    const PictureCanvas canvas = MakeCanvas(frame, box, kitty);
    ASSERT_EQ(canvas.width, 648);
    ASSERT_EQ(canvas.height, 480);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(canvas, x, y), Lit(x, y) ? kWhite : kBlack) << x << "," << y;
        for (int x = 640; x < 648; ++x) ASSERT_EQ(At(canvas, x, y), kBlack) << x << "," << y;
    }
}

TEST(PictureCanvas, TenByTwentyCellsAreTheScreenItself) {
    const Frame frame = Patterned(12);
    const TerminalSize xterm{80, 25, 10, 20};
    const PictureBox box = PictureBoxFor(frame, xterm);
    EXPECT_EQ(box, (PictureBox{1, 1, 24, 64}));
    const PictureCanvas canvas = MakeCanvas(frame, box, xterm);
    ASSERT_EQ(canvas.width, 640);
    for (int y = 0; y < 480; y += 7)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(canvas, x, y), Lit(x, y) ? kWhite : kBlack) << x << "," << y;
}

TEST(PictureCanvas, TheEgaScreenRepeatsRowsUnevenlyToItsFourByThreeShape) {
    const Frame frame = Patterned(9);
    const TerminalSize kitty{80, 25, 9, 20};
    const PictureCanvas canvas = MakeCanvas(frame, PictureBoxFor(frame, kitty), kitty);
    ASSERT_EQ(canvas.height, 480);
    // Canvas row -> screen row, 350 rows over 480: (row, source) worked out by hand.
    const int rows[][2] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {240, 175}, {479, 349}};
    for (const auto& [row, source] : rows)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(canvas, x, row), Lit(x, source) ? kWhite : kBlack) << x << "," << row;
}

TEST(PictureCanvas, Mode13IsDoubledAcrossAndRepeatedUnevenlyDown) {
    VideoCard card;
    ASSERT_TRUE(card.SetMode(13));
    card.SetDac(200, {63, 0, 32});  // 32 shows as 130: one rounding for every display
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) card.PutPixel(x, y, Lit(x, y) ? 200 : 0);
    const Frame frame = FrameOf(card);
    const TerminalSize kitty{80, 25, 9, 20};
    const PictureBox box = PictureBoxFor(frame, kitty);
    EXPECT_EQ(box, (PictureBox{1, 1, 24, 72}));  // 320 x 240 at scale 2
    const PictureCanvas canvas = MakeCanvas(frame, box, kitty);
    const Colour shown = {255, 0, 130};
    // 200 rows over 480: canvas row 5 is row 2, 479 is 199.
    const int rows[][2] = {{0, 0}, {2, 0}, {3, 1}, {5, 2}, {479, 199}};
    for (const auto& [row, source] : rows)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(At(canvas, x, row), Lit(x / 2, source) ? shown : kBlack) << x << "," << row;
}

TEST(PictureCanvas, TooFewPixelsShrinkTheScreenByAveraging) {
    // One-pixel stripes, white and black: any sampling shows stripes or moiré, an average grey.
    VideoCard card;
    ASSERT_TRUE(card.SetMode(12));
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) card.PutPixel(x, y, x % 2 ? 15 : 0);
    const Frame frame = FrameOf(card);
    const TerminalSize small{80, 25, 6, 13};  // 480 x 312 pixels in 80 x 24 cells
    const PictureBox box = PictureBoxFor(frame, small);
    EXPECT_EQ(box, LargestPictureBox(small));
    const PictureCanvas canvas = MakeCanvas(frame, box, small);
    ASSERT_EQ(canvas.width, box.columns * 6);
    for (int y = 0; y < canvas.height; y += 5)
        for (int x = 0; x < canvas.width; ++x) {
            const Colour c = At(canvas, x, y);
            // 640 over 414: each canvas pixel covers 1.55 stripes, so 35 % to 65 % white.
            ASSERT_GE(c.red, 89) << x << "," << y;
            ASSERT_LE(c.red, 166) << x << "," << y;
        }
}

}  // namespace
}  // namespace pc
