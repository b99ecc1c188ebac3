#include "converter/view/planar_pixel.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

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

// Draws the same pixels over the same scattered planes once pixel by pixel and once with
// PlanarPixels; the planes, the latches and every register must end the same.
struct Area {
    int columns, rows;
};

class PlanarPixelsTest : public ::testing::TestWithParam<int> {};

TEST_P(PlanarPixelsTest, LeavesThePlanesLatchesAndRegistersAsPixelByPixel) {
    const Area areas[] = {{1, 1},   {2, 1},   {1, 3},   {8, 1},   {9, 2}, {13, 5},
                          {288, 4}, {360, 3}, {383, 2}, {640, 2}, {7, 9}};
    std::mt19937 random(12);
    for (const Area area : areas) {
        SCOPED_TRACE(std::to_string(area.columns) + " x " + std::to_string(area.rows));
        pc::Pc by_pixel, by_bytes;
        ASSERT_TRUE(by_pixel.video.SetMode(GetParam()));
        ASSERT_TRUE(by_bytes.video.SetMode(GetParam()));
        // Pixels already on the screen, inside and beside the area.
        for (int i = 0; i < 80 * 16; ++i) {
            const auto word = static_cast<uint32_t>(random());
            by_pixel.video.window().planes[i] = word;
            by_bytes.video.window().planes[i] = word;
        }
        std::vector<uint8_t> colours(static_cast<size_t>(area.columns * area.rows));
        for (uint8_t& colour : colours) colour = static_cast<uint8_t>(random() % 16);

        for (int i = 0; i < area.columns * area.rows; ++i)
            PlanarPixel(by_pixel, static_cast<int16_t>(i % area.columns),
                        static_cast<int16_t>(i / area.columns), colours[i]);
        PlanarPixels(by_bytes, colours.data(), area.columns, area.rows);

        for (int i = 0; i < 0x10000; ++i)
            ASSERT_EQ(by_bytes.video.window().planes[i], by_pixel.video.window().planes[i])
                << "byte " << i;
        EXPECT_EQ(by_bytes.video.window().latch, by_pixel.video.window().latch);
        EXPECT_EQ(by_bytes.video.sequencer_index(), by_pixel.video.sequencer_index());
        EXPECT_EQ(by_bytes.video.graphics_index(), by_pixel.video.graphics_index());
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(by_bytes.video.sequencer_register(r), by_pixel.video.sequencer_register(r));
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(by_bytes.video.graphics_register(r), by_pixel.video.graphics_register(r));
        // Spot checks against the colours themselves, not only against the other path.
        EXPECT_EQ(by_bytes.video.PixelAttribute(0, 0), colours[0]);
        EXPECT_EQ(by_bytes.video.PixelAttribute(area.columns - 1, area.rows - 1), colours.back());
        EXPECT_EQ(by_bytes.video.PixelAttribute(area.columns / 2, area.rows / 2),
                  colours[static_cast<size_t>(area.rows / 2 * area.columns + area.columns / 2)]);
    }
}

INSTANTIATE_TEST_SUITE_P(SixteenColourModes, PlanarPixelsTest, ::testing::Values(9, 12),
                         [](const auto& info) { return "Mode" + std::to_string(info.param); });

}  // namespace
}  // namespace queldar
