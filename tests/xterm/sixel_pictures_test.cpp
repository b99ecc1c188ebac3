// The terminal display's pictures as a user sees them in a real sixel terminal: xterm as a
// VT340 with 256 colour registers, photographed on its X server. Its cells are 10 x 20
// pixels, so the picture box is 64 columns by 24 rows, 640 x 480 pixels from the top-left
// corner: view V's screen shows one to one, its picture in the top-left 288 x 360.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "xterm/queldar_in_xterm.h"
#include "xterm/test_picture.h"

namespace {

using xterm_test::ChangesAlongRow;
using xterm_test::FirstChangeAlongRow;
using xterm_test::FirstChangeDownColumn;
using xterm_test::QueldarInXterm;
using xterm_test::Region;
using xterm_test::RegionProblems;
using xterm_test::Rgb;
using xterm_test::ScreenPicture;
using xterm_test::TerminalKind;
using xterm_test::XtermWindow;

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kWhite = {255, 255, 255};
constexpr Rgb kYellow = {255, 255, 0};  // the terminal's bright yellow, PC colour 14
constexpr int kTolerance = 24;          // sixel colours are given in whole percents
constexpr int kEdgeMarginPx = 2;

// The stripes in view V: 2 pixels black, 2 white, so 2 changes every 4 pixels along a row.
// One terminal cell holds two colours and one edge between them at most: drawn in cells,
// the 76 pixels looked at (8 cells) could change colour 15 times at most.
constexpr Region kVgaStripes = {xterm_test::kStripes.left / 2 + 2, xterm_test::kStripes.top / 2,
                                xterm_test::kStripes.right / 2 - 2,
                                xterm_test::kStripes.bottom / 2};
constexpr int kStripeRows[] = {210, 240, 270};
constexpr int kLeastPixelChanges = 30;  // of the 37 a faithful picture shows
constexpr int kMostCellChanges = 15;

std::string Where(const char* what, int expected, int found) {
    if (found >= expected - 1 && found <= expected + 1) return "";
    return std::string(what) + " at " + std::to_string(found) + ", not " +
           std::to_string(expected) + "\n";
}

enum class Expected : int8_t { Black, White, NearAnEdge };

// View V's screen as the renderer draws it, with the pixels within kEdgeMarginPx of an edge
// set apart: a terminal may blur an edge by a pixel or two.
const std::vector<Expected>& ExpectedVgaView() {
    static const std::vector<Expected> expected = [] {
        const macpaint::MonoBitmap picture = xterm_test::TestPicture();
        const auto white = [&](int x, int y) {
            return xterm_test::VgaViewWhite(picture, std::clamp(x, 0, xterm_test::kVgaWidth - 1),
                                            std::clamp(y, 0, xterm_test::kVgaHeight - 1));
        };
        std::vector<Expected> pixels;
        for (int y = 0; y < xterm_test::kVgaHeight; ++y) {
            for (int x = 0; x < xterm_test::kVgaWidth; ++x) {
                const bool is_white = white(x, y);
                bool near_an_edge = false;
                for (int dy = -kEdgeMarginPx; dy <= kEdgeMarginPx; ++dy)
                    for (int dx = -kEdgeMarginPx; dx <= kEdgeMarginPx; ++dx)
                        near_an_edge = near_an_edge || white(x + dx, y + dy) != is_white;
                pixels.push_back(near_an_edge ? Expected::NearAnEdge
                                 : is_white   ? Expected::White
                                              : Expected::Black);
            }
        }
        return pixels;
    }();
    return expected;
}

// View V in the photograph, pixel by pixel: every pixel away from the edges in its colour,
// the edges in their places to a pixel, and the stripes shown.
std::string VgaViewProblems(const ScreenPicture& photograph) {
    std::string problems;
    long wrong = 0;
    for (int y = 0; y < xterm_test::kVgaHeight; ++y) {
        for (int x = 0; x < xterm_test::kVgaWidth; ++x) {
            const Expected expected = ExpectedVgaView()[y * xterm_test::kVgaWidth + x];
            if (expected == Expected::NearAnEdge) continue;
            const bool white = expected == Expected::White;
            const Rgb seen = photograph.At(x, y);
            if (xterm_test::Near(seen, white ? kWhite : kBlack, kTolerance)) continue;
            if (wrong++ == 0) {
                problems += '(';
                problems += std::to_string(x) + "," + std::to_string(y) + ") is " +
                            xterm_test::Describe(seen) + ", not " + (white ? "white" : "black") +
                            "\n";
            }
        }
    }
    if (wrong > 0) problems += std::to_string(wrong) + " pixels differ from view V\n";

    // Along the middle of the rectangle: white, black from 63, white from 143, black past
    // the picture from 288; down through it: black from row 75, white from 255, black from 360.
    const Region& rectangle = xterm_test::kBlackRectangle;
    const int row = (rectangle.top + rectangle.bottom) / 4;
    const int column = (rectangle.left + rectangle.right) / 4;
    int at = FirstChangeAlongRow(photograph, row, 0, 400);
    problems += Where("the rectangle's left edge", rectangle.left / 2, at);
    at = FirstChangeAlongRow(photograph, row, at + 1, 400);
    problems += Where("the rectangle's right edge", rectangle.right / 2, at);
    problems +=
        Where("the picture's right edge", 288, FirstChangeAlongRow(photograph, row, at + 1, 400));
    at = FirstChangeDownColumn(photograph, column, 0, 480);
    problems += Where("the rectangle's top edge", rectangle.top / 2, at);
    at = FirstChangeDownColumn(photograph, column, at + 1, 480);
    problems += Where("the rectangle's bottom edge", rectangle.bottom / 2, at);
    problems += Where("the picture's bottom edge", 360,
                      FirstChangeDownColumn(photograph, column, at + 1, 480));

    for (const int y : kStripeRows) {
        const int changes = ChangesAlongRow(photograph, y, kVgaStripes.left, kVgaStripes.right);
        if (changes < kLeastPixelChanges)
            problems += "the stripes of row " + std::to_string(y) + " change colour " +
                        std::to_string(changes) + " times: drawn in cells, not pixels\n";
    }
    return problems;
}

// The menu in text: the place of the picture black again, "[V]GA" in bright white from
// column 26 of row 8, and the yellow help lines of rows 17 to 19.
std::string MenuProblems(const ScreenPicture& photograph) {
    const int cell_width = XtermWindow::kCellWidth, cell_height = XtermWindow::kCellHeight;
    std::string problems =
        RegionProblems(photograph, {0, 6 * cell_height, 16 * cell_width, 25 * cell_height}, kBlack,
                       8, "the left of rows 7 to 25");
    int leftmost_white = -1;
    for (int x = 0; x < 40 * cell_width && leftmost_white < 0; ++x)
        for (int y = 7 * cell_height; y < 8 * cell_height; ++y)
            if (xterm_test::Near(photograph.At(x, y), kWhite, 8)) leftmost_white = x;
    if (leftmost_white < 25 * cell_width || leftmost_white >= 26 * cell_width)
        problems += "row 8's text starts at pixel " + std::to_string(leftmost_white) +
                    ", not in column 26\n";
    int yellow = 0;
    for (int y = 16 * cell_height; y < 19 * cell_height; ++y)
        for (int x = 0; x < XtermWindow::kColumns * cell_width; ++x)
            if (xterm_test::Near(photograph.At(x, y), kYellow, 8)) ++yellow;
    if (yellow < 200)
        problems += "rows 17 to 19 hold " + std::to_string(yellow) + " yellow pixels\n";
    return problems;
}

// View E: the picture's white in the palette's lightest colour, the rectangle black, and
// the screen's columns right of the picture black.
std::function<std::string(const ScreenPicture&)> EgaViewIn(Rgb lightest) {
    return [lightest](const ScreenPicture& photograph) {
        const Region white_part = xterm_test::EgaViewRegionOf({10, 530, 116, 710});
        return RegionProblems(photograph, white_part, lightest, kTolerance / 2, "the white part") +
               RegionProblems(photograph, xterm_test::EgaViewRegionOf(xterm_test::kBlackRectangle),
                              kBlack, kTolerance, "the black rectangle") +
               RegionProblems(photograph, {400, 0, 640, 480}, kBlack, kTolerance,
                              "right of the picture");
    };
}

// View V drawn in cells: its large parts white and black, the stripes not resolved.
std::string BlockViewProblems(const ScreenPicture& photograph) {
    std::string problems =
        RegionProblems(photograph, {10, 20, 50, 340}, kWhite, kTolerance,
                       "the left of the picture") +
        RegionProblems(photograph, {80, 100, 130, 240}, kBlack, kTolerance, "the rectangle") +
        RegionProblems(photograph, {300, 0, 640, 480}, kBlack, kTolerance, "right of the picture");
    for (const int y : kStripeRows) {
        const int changes = ChangesAlongRow(photograph, y, kVgaStripes.left, kVgaStripes.right);
        if (changes > kMostCellChanges)
            problems += "the stripes of row " + std::to_string(y) + " change colour " +
                        std::to_string(changes) + " times: more than cells can\n";
    }
    return problems;
}

Rgb Level8(int red, int green, int blue) {
    return {red * 255 / 63, green * 255 / 63, blue * 255 / 63};
}

TEST_F(QueldarInXterm, TheVgaViewIsAPicturePixelForPixelAndEscBringsTheMenuBack) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToViewerMenu());
    EXPECT_EQ(WaitForScreen("menu", MenuProblems), "");
    ASSERT_NO_FATAL_FAILURE(Type("v"));
    EXPECT_EQ(WaitForScreen("view-v", VgaViewProblems), "");
    ASSERT_NO_FATAL_FAILURE(Press("Escape"));
    EXPECT_EQ(WaitForScreen("menu-again", MenuProblems), "");
    QuitFromTheMenu();
}

TEST_F(QueldarInXterm, TheEgaDigitsRecolourThePictureAtOnce) {
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_NO_FATAL_FAILURE(ToViewerMenu());
    ASSERT_NO_FATAL_FAILURE(Type("e"));
    const Rgb initial = Level8(63, 63, 42);
    EXPECT_EQ(WaitForScreen("view-e", EgaViewIn(initial)), "");
    ASSERT_NO_FATAL_FAILURE(Type("7"));
    EXPECT_EQ(WaitForScreen("palette-7", EgaViewIn(Level8(42, 63, 63)), 3000), "");
    ASSERT_NO_FATAL_FAILURE(Type("4"));  // the initial palette again
    EXPECT_EQ(WaitForScreen("palette-4", EgaViewIn(initial), 3000), "");
    ASSERT_NO_FATAL_FAILURE(Press("Escape"));
    EXPECT_EQ(WaitForScreen("menu", MenuProblems), "");
    QuitFromTheMenu();
}

// A terminal that does not answer that it draws sixels gets block symbols: the same view,
// its white and black, but the stripes lost in cells. (That the stripes tell the two apart.)
TEST_F(QueldarInXterm, ATerminalWithoutSixelsGetsTheViewInBlockSymbols) {
    ASSERT_NO_FATAL_FAILURE(Start(TerminalKind::Vt420));
    ASSERT_NO_FATAL_FAILURE(ToViewerMenu());
    ASSERT_NO_FATAL_FAILURE(Type("v"));
    EXPECT_EQ(WaitForScreen("view-v-in-blocks", BlockViewProblems), "");
    ASSERT_NO_FATAL_FAILURE(Press("Escape"));
    QuitFromTheMenu();
}

}  // namespace
