// Which source blocks each view samples: four black pixels in a white picture, and the screen
// pixels that must darken, worked out from the views' block mappings and written as numbers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "converter/view/renderers.h"
#include "pc/pc.h"
#include "picture/picture_memory.h"

namespace queldar {
namespace {

using testing::Fill;
using testing::kPictureBitmap;

// Source pixels (x, y) made black; the rest of the picture is white.
constexpr std::pair<int, int> kBlackPixels[] = {{0, 0}, {5, 3}, {331, 478}, {575, 719}};

struct SamplingCase {
    const char* name;
    int mode;
    void (*draw)(pc::Pc&, const FarAddress&);
    int columns, rows;                            // the drawn area
    int white;                                    // colour of an all-white block
    std::map<std::pair<int, int>, int> darkened;  // screen (x, y) -> colour
};

const SamplingCase kCases[] = {
    // Blocks at (2c, 2r): every source pixel in exactly one block.
    {"VGA",
     12,
     DrawVgaView,
     288,
     360,
     4,
     {{{0, 0}, 3}, {{2, 1}, 3}, {{165, 239}, 3}, {{287, 359}, 3}}},
    // Columns 574c/359, rows 718r/479: the last block reaches (575, 719).
    {"XVGA",
     12,
     DrawXvgaView,
     360,
     480,
     4,
     {{{0, 0}, 3}, {{3, 2}, 3}, {{207, 319}, 3}, {{359, 479}, 3}}},
    // Columns 574c/384 overlap (blocks 4-5 and 5-6), rows 718r/350; (575, 719) is never read.
    {"EGA",
     9,
     DrawEgaView,
     384,
     350,
     4,
     {{{0, 0}, 3}, {{3, 1}, 3}, {{4, 1}, 3}, {{221, 233}, 3}, {{222, 233}, 3}}},
    // 3 x 4 blocks at columns 571c/192, rows 715r/200; rows 3-6 and 0-3 share row 3.
    {"MCGA",
     13,
     DrawMcgaView,
     192,
     200,
     12,
     {{{0, 0}, 11}, {{2, 0}, 11}, {{2, 1}, 11}, {{111, 133}, 11}}},
};

TEST(RendererSamplingTest, BlackPixelsDarkenExactlyTheBlocksThatHoldThem) {
    for (const SamplingCase& c : kCases) {
        pc::Pc pc;
        ASSERT_TRUE(pc.video.SetMode(c.mode));
        Fill(pc.memory, kPictureBitmap, kBitmapBytes, 0x00);
        for (const auto& [x, y] : kBlackPixels)
            Fill(pc.memory, kPictureBitmap, 1,
                 static_cast<uint8_t>(pc.memory.ReadLinear(LinearOf(kPictureBitmap) +
                                                           static_cast<uint32_t>(72 * y + x / 8)) |
                                      (0x80 >> (x % 8))),
                 static_cast<size_t>(72 * y + x / 8));
        c.draw(pc, kPictureBitmap);
        const pc::ModeGeometry screen = pc.video.geometry();
        for (int y = 0; y < screen.height; ++y) {
            for (int x = 0; x < screen.width; ++x) {
                int expected = 0;
                if (x < c.columns && y < c.rows) {
                    const auto found = c.darkened.find({x, y});
                    expected = found == c.darkened.end() ? c.white : found->second;
                }
                ASSERT_EQ(pc.video.PixelAttribute(x, y), expected)
                    << c.name << " pixel " << x << "," << y;
            }
        }
    }
}

}  // namespace
}  // namespace queldar
