// --full: every one of the page's 576 x 720 pixels, black on white, as a two-colour GIF or a
// one-bit PNG, checked with giflib, libpng and ImageMagick against the pixels drawn.
#include <gtest/gtest.h>
#include <png.h>

#include <random>

#include "convert/convert_run.h"
#include "support/image_reading.h"
#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"

namespace {

using convert_test::RunQueldar;
using macpaint::Ink;

constexpr int kWidth = 576, kHeight = 720;

// Noise over the top rows (where every row and column differs), lines below it, and the
// corners set, so that a shift, a lost edge or a swapped colour shows. The noise is kept small
// enough for the packed picture to fit the loader's 52,000 bytes.
macpaint::MonoBitmap KnownPixels() {
    macpaint::MonoBitmap bitmap;
    std::mt19937 random(11);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (random() % 3 == 0) bitmap.Set(x, y, Ink::Black);
    for (int i = 0; i < 30; ++i) bitmap.Line(0, 200 + i * 17, kWidth - 1, 719 - i * 13, Ink::Black);
    bitmap.Set(kWidth - 1, 0, Ink::Black);
    bitmap.Set(0, kHeight - 1, Ink::Black);
    bitmap.Set(0, 0, Ink::Black);
    bitmap.Set(kWidth - 1, kHeight - 1, Ink::Black);
    return bitmap;
}

// 1 for black, row after row.
std::vector<uint8_t> BlackPixels(const macpaint::MonoBitmap& bitmap) {
    std::vector<uint8_t> pixels;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels.push_back((bitmap.bytes()[y * 72 + x / 8] >> (7 - x % 8)) & 1);
    return pixels;
}

std::vector<uint8_t> BlackFromRgb(const std::vector<uint8_t>& rgb) {
    std::vector<uint8_t> pixels;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const bool black = rgb[i] == 0 && rgb[i + 1] == 0 && rgb[i + 2] == 0;
        const bool white = rgb[i] == 255 && rgb[i + 1] == 255 && rgb[i + 2] == 255;
        pixels.push_back(black ? 1 : white ? 0 : 2);
    }
    return pixels;
}

class FullPage : public ::testing::Test {
protected:
    FullPage() {
        test_support::WriteFile(dir / "page.mac",
                                macpaint::MacPaintFile(picture, macpaint::MacBinaryPrefix::With));
    }
    test_support::TempDir dir;
    const macpaint::MonoBitmap picture = KnownPixels();
};

TEST_F(FullPage, GifHasTwoColoursAndEveryPixel) {
    const auto result = RunQueldar({"convert", "--full", "page.mac"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string path = (dir / "page.gif").string();
    const auto gif = test_support::DecodeGif(path);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.screen_width, kWidth);
    EXPECT_EQ(gif.screen_height, kHeight);
    EXPECT_EQ(gif.width, kWidth);
    EXPECT_EQ(gif.height, kHeight);
    EXPECT_EQ(gif.colours, (std::vector<std::array<uint8_t, 3>>{{255, 255, 255}, {0, 0, 0}}));
    EXPECT_EQ(gif.indices, BlackPixels(picture));
    EXPECT_EQ(BlackFromRgb(test_support::DecodeWithImageMagick(path)), BlackPixels(picture));
}

TEST_F(FullPage, PngHasOneBitPerPixelAndEveryPixel) {
    const auto result = RunQueldar({"convert", "-f", "--png", "page.mac"}, dir.path());
    ASSERT_EQ(result.status, 0) << result.err;
    const std::string path = (dir / "page.png").string();

    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
    EXPECT_EQ(image.width, static_cast<png_uint_32>(kWidth));
    EXPECT_EQ(image.height, static_cast<png_uint_32>(kHeight));
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> grey(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, grey.data(), 0, nullptr));
    std::vector<uint8_t> black;
    for (const uint8_t level : grey) black.push_back(level == 0 ? 1 : level == 255 ? 0 : 2);
    EXPECT_EQ(black, BlackPixels(picture));

    // Bit depth 1, grey scale: byte 24 of the file is the depth, 25 the colour type.
    const auto bytes = test_support::ReadFile(path);
    ASSERT_GT(bytes.size(), 26u);
    EXPECT_EQ(bytes[24], 1);
    EXPECT_EQ(bytes[25], PNG_COLOR_TYPE_GRAY);
    EXPECT_EQ(BlackFromRgb(test_support::DecodeWithImageMagick(path)), BlackPixels(picture));
}

}  // namespace
