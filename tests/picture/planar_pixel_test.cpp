#include "converter/picture/planar_pixel.h"

#include <gtest/gtest.h>

#include "pc/pc.h"

namespace queldar {
namespace {

class PlanarPixelTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { ASSERT_TRUE(pc.video.SetMode(GetParam())); }
    void Set(int x, int y, int colour) {
        const auto px = static_cast<int16_t>(x);
        const auto py = static_cast<int16_t>(y);
        const auto pcolour = static_cast<int16_t>(colour);
        PlanarPixel(pc, px, py, pcolour);
    }
    void ExpectRegistersRestored() {
        EXPECT_EQ(pc.video.sequencer_index(), 2);
        EXPECT_EQ(pc.video.graphics_index(), 8);
        EXPECT_EQ(pc.video.sequencer_register(2), 0x0F);
        EXPECT_EQ(pc.video.graphics_register(8), 0xFF);
    }
    pc::Pc pc;
};

TEST_P(PlanarPixelTest, SetsOnePixelAndKeepsTheOtherSevenOfItsByte) {
    const int y = GetParam() == 9 ? 349 : 479;  // the last row of the screen
    for (int x = 8; x < 16; ++x) Set(x, y, x);  // colours 8 .. 15 in one byte
    ExpectRegistersRestored();
    for (int x = 8; x < 16; ++x) ASSERT_EQ(pc.video.PixelAttribute(x, y), x);

    Set(11, y, 0);
    for (int x = 8; x < 16; ++x) EXPECT_EQ(pc.video.PixelAttribute(x, y), x == 11 ? 0 : x);
    ExpectRegistersRestored();
    // The neighbouring bytes and rows stay blank.
    EXPECT_EQ(pc.video.PixelAttribute(7, y), 0);
    EXPECT_EQ(pc.video.PixelAttribute(16, y), 0);
    EXPECT_EQ(pc.video.PixelAttribute(11, y - 1), 0);
}

TEST_P(PlanarPixelTest, AnyPixelTakesExactlyTheNewColour) {
    for (int before = 0; before < 16; ++before) {
        Set(0, 0, before);
        Set(0, 0, 4);
        ASSERT_EQ(pc.video.PixelAttribute(0, 0), 4) << "from colour " << before;
        Set(639, 0, 15);
        Set(639, 0, before);
        ASSERT_EQ(pc.video.PixelAttribute(639, 0), before);
    }
    ExpectRegistersRestored();
}

INSTANTIATE_TEST_SUITE_P(SixteenColourModes, PlanarPixelTest, ::testing::Values(9, 12),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace queldar
