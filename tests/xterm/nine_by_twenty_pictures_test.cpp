// The terminal display's pictures in real terminals with cells of 9 x 20 pixels, kitty and a
// sixel xterm: the screen at a whole scale of its 4:3 size, pixel for pixel the PC's own
// screenshot, never resampled (640 pixels in 72 columns of 9).
#include <gtest/gtest.h>

#include <string>

#include "xterm/queldar_in_xterm.h"

namespace {

using xterm_test::QueldarInXterm;
using xterm_test::ScreenPicture;
using xterm_test::TerminalKind;

// Kitty draws a picture through the GPU, whose sampling moves a few pixels by a few levels
// (llvmpipe under Xvfb: 0.2 %, by 12 levels); a resampled or blended picture moves every
// edge by up to the whole difference of its colours.
// An xterm of 256 colours gets a picture's colours rounded to its colour cube (EGA's
// 255,170,85 shows as 255,175,95): its pixels are in place and near, not the same levels.
constexpr int kKittyTolerance = 16;
constexpr double kLeastExactShare = 0.99;

// The view as the terminal shows it: 640 x 480 pixels from the top-left, each the PC's pixel
// under it (640 x 350 and 320 x 200 repeat rows and columns, never blend).
std::string ShownAsTheScreen(const ScreenPicture& photograph, const ScreenPicture& screen,
                             bool levels_exact) {
    int differing = 0, far = 0;
    std::string first;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const xterm_test::Rgb got = photograph.At(x, y);
            const xterm_test::Rgb wanted =
                screen.At(x * screen.width() / 640, y * screen.height() / 480);
            if (got.red == wanted.red && got.green == wanted.green && got.blue == wanted.blue)
                continue;
            ++differing;
            if (xterm_test::Near(got, wanted, kKittyTolerance)) continue;
            if (far++ == 0) {
                first.assign(1, '(');
                first += std::to_string(x) + ", " + std::to_string(y) + ") is " +
                         xterm_test::Describe(got) + ", the screen's " +
                         xterm_test::Describe(wanted);
            }
        }
    std::string problems;
    if (far > 0)
        problems +=
            std::to_string(far) + " pixels are far from the screen's, the first " + first + "\n";
    if (levels_exact && differing > (1 - kLeastExactShare) * 640 * 480)
        problems += std::to_string(differing) + " of 640 x 480 pixels are not exact\n";
    return problems;
}

class QueldarInNineByTwentyCells : public QueldarInXterm,
                                   public testing::WithParamInterface<TerminalKind> {
protected:
    void SetUp() override {
        if (GetParam() == TerminalKind::Kitty && xterm_test::FindProgram("kitty").empty())
            GTEST_FAIL() << "kitty is not installed; tools/setup installs it";
        QueldarInXterm::SetUp();
    }
    // Waits until the terminal shows the view as the PC's last screenshot has it.
    std::string WaitForTheView(const std::string& label) {
        const std::string shot = LatestScreenshot().string();
        return WaitForScreen(label, [&](const ScreenPicture& photograph) -> std::string {
            // The screenshot may still be being written when its key wait is counted.
            const auto screen = ScreenPicture::Read(shot);
            if (!screen) return "the screenshot " + shot + " cannot be read\n";
            return ShownAsTheScreen(photograph, *screen, GetParam() == TerminalKind::Kitty);
        });
    }
};

TEST_P(QueldarInNineByTwentyCells, EachViewIsTheScreenPixelForPixel) {
    ASSERT_NO_FATAL_FAILURE(Start(GetParam()));
    ASSERT_NO_FATAL_FAILURE(ToViewerMenu());
    for (const char* view : {"v", "x", "e", "m"}) {
        ASSERT_NO_FATAL_FAILURE(Type(view));
        EXPECT_EQ(WaitForTheView(std::string("view-") + view), "") << view;
        ASSERT_NO_FATAL_FAILURE(Press("Escape"));
    }
    QuitFromTheMenu();
}

INSTANTIATE_TEST_SUITE_P(Terminals, QueldarInNineByTwentyCells,
                         testing::Values(TerminalKind::Kitty, TerminalKind::Vt340NineByTwenty),
                         [](const testing::TestParamInfo<TerminalKind>& info) {
                             return info.param == TerminalKind::Kitty ? "Kitty" : "Xterm";
                         });

}  // namespace
