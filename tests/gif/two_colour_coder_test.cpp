// The whole page's coding: pictures of known pixels, framed as two-colour GIF files and read
// back by giflib. Odd sizes reach the single steps at the end of a picture; dense noise fills
// the table again and again, so that the clear codes and every width step are decoded.
#include "converter/gif_coding/two_colour_coder.h"

#include <gtest/gtest.h>

#include <random>

#include "converter/gif_coding/gif_framing.h"
#include "support/image_reading.h"
#include "support/temp_dir.h"

namespace {

struct Picture {
    std::string name;
    int width, height;
    std::vector<uint8_t> pixels;  // 0 or 1, row after row
};

Picture Noise(const std::string& name, int width, int height, int black_in_100, unsigned seed) {
    Picture picture{name, width, height, {}};
    std::mt19937 random(seed);
    for (int i = 0; i < width * height; ++i)
        picture.pixels.push_back(static_cast<int>(random() % 100) < black_in_100 ? 1 : 0);
    return picture;
}

// A period of a few pixels across and down, as MacPaint's fill patterns have.
Picture Pattern(const std::string& name, int width, int height, int across, int down) {
    Picture picture{name, width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.pixels.push_back((x % across + y % down) % 3 == 0);
    return picture;
}

std::vector<uint8_t> Packed(const std::vector<uint8_t>& pixels) {
    std::vector<uint8_t> packed((pixels.size() + 7) / 8);
    for (size_t i = 0; i < pixels.size(); ++i)
        if (pixels[i]) packed[i / 8] = static_cast<uint8_t>(packed[i / 8] | (0x80 >> (i % 8)));
    return packed;
}

TEST(TwoColourCoder, GiflibDecodesEveryPixel) {
    const std::vector<Picture> pictures = {
        Noise("one pixel", 1, 1, 100, 1),
        Noise("a strip too short for four-pixel lookups", 15, 1, 50, 2),
        Noise("47 x 33", 47, 33, 50, 3),
        Noise("white page", 576, 720, 0, 4),
        Noise("black page", 576, 720, 100, 5),
        Noise("even noise", 576, 720, 50, 6),
        Noise("sparse noise", 576, 720, 3, 7),
        Pattern("pattern", 576, 720, 5, 4),
        Pattern("odd pattern", 101, 77, 7, 3),
    };
    test_support::TempDir dir;
    queldar::TwoColourCoder coder;  // one coder for all: its tables are used again
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::vector<uint8_t> packed = Packed(picture.pixels);
        const std::vector<uint8_t> stream = coder.Code(packed, picture.pixels.size());
        const auto header = queldar::TwoColourGifHeader(static_cast<uint16_t>(picture.width),
                                                        static_cast<uint16_t>(picture.height));
        const std::string path = (dir / "picture.gif").string();
        test_support::WriteFile(path, queldar::FrameGif(header, stream, queldar::kPlainGifTail));
        const auto gif = test_support::DecodeGif(path);
        ASSERT_TRUE(gif.ok);
        EXPECT_EQ(gif.width, picture.width);
        EXPECT_EQ(gif.height, picture.height);
        EXPECT_EQ(gif.indices, picture.pixels);
    }
}

}  // namespace
