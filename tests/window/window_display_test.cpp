// The window display as a user sees it: the PC's screens pixel for pixel in a real window.
#include <gtest/gtest.h>

#include "window/queldar_in_window.h"

namespace window_test {
namespace {

TEST_F(QueldarInWindow, TextScreensAreTheCardsPixelsAtTheMonitorsShape) {
    ASSERT_NO_FATAL_FAILURE(Start());
    EXPECT_EQ(WindowSize(), (std::pair{720, 540}));  // 720 x 400 shown at 4:3
    EXPECT_EQ(WindowShowsTheScreen("banner"), "");
    ASSERT_NO_FATAL_FAILURE(Type("xh"));
    EXPECT_EQ(WindowShowsTheScreen("path-question"), "");
    ASSERT_NO_FATAL_FAILURE(Type("n"));
    ASSERT_NO_FATAL_FAILURE(Type("PIC"));
    EXPECT_EQ(WindowShowsTheScreen("names-typed"), "");
    EXPECT_EQ(PressTheLastKey("ctrl+c"), 130);
}

}  // namespace
}  // namespace window_test
