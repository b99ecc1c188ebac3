// --png with a view: the view's saved picture area alone, without the logical screen around
// it, as a palette PNG with the GIF's sixteen colours. Read with libpng and ImageMagick and
// compared with the GIF of the same view as giflib decodes it.
#include <gtest/gtest.h>
#include <png.h>

#include "convert/convert_run.h"
#include "support/image_reading.h"

namespace {

using convert_test::RunQueldar;
namespace fs = std::filesystem;

struct PalettePng {
    bool ok = false;
    int width = 0, height = 0, bit_depth = 0;
    std::vector<std::array<uint8_t, 3>> palette;
    std::vector<uint8_t> indices;  // one per pixel, whatever the depth stored
};

// Any palette PNG, its indices unpacked to one a byte; false for anything else.
bool ReadPalettePngFrom(FILE* file, PalettePng& result) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    bool ok = false;
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE) {
        result.width = static_cast<int>(png_get_image_width(png, info));
        result.height = static_cast<int>(png_get_image_height(png, info));
        result.bit_depth = png_get_bit_depth(png, info);
        png_colorp colours = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &colours, &count);
        for (int i = 0; i < count; ++i)
            result.palette.push_back({colours[i].red, colours[i].green, colours[i].blue});
        png_set_packing(png);
        png_read_update_info(png, info);
        const size_t width = static_cast<size_t>(result.width);
        result.indices.resize(width * static_cast<size_t>(result.height));
        std::vector<png_bytep> rows(static_cast<size_t>(result.height));
        for (size_t y = 0; y < rows.size(); ++y) rows[y] = result.indices.data() + y * width;
        png_read_image(png, rows.data());
        ok = true;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return ok;
}

PalettePng ReadPalettePng(const std::string& path) {
    PalettePng result;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return result;
    result.ok = ReadPalettePngFrom(file, result);
    std::fclose(file);
    return result;
}

struct ViewCase {
    const char* view;
    int width, height;  // the picture area a save of the view writes
};

void PrintTo(const ViewCase& c, std::ostream* out) {
    *out << c.view;
}

class ViewPng : public ::testing::TestWithParam<ViewCase> {};

TEST_P(ViewPng, IsTheGifsPictureAreaInTheGifsColours) {
    test_support::TempDir dir;
    // Grey ramps: every level of every view appears.
    test_support::WriteFile(dir / "ramps.mac", convert_test::Sample("RAMPS.MAC"));
    const ViewCase& c = GetParam();
    ASSERT_EQ(RunQueldar({"convert", "-v", c.view, "ramps.mac"}, dir.path()).status, 0);
    const auto png_run =
        RunQueldar({"convert", "--png", "--view", c.view, "ramps.mac"}, dir.path());
    ASSERT_EQ(png_run.status, 0) << png_run.err;
    EXPECT_EQ(png_run.err, "");

    const auto gif = test_support::DecodeGif((dir / "ramps.gif").string());
    ASSERT_TRUE(gif.ok);
    const PalettePng png = ReadPalettePng((dir / "ramps.png").string());
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.width, c.width);
    EXPECT_EQ(png.height, c.height);
    EXPECT_EQ(gif.width, c.width);
    EXPECT_EQ(gif.height, c.height);
    EXPECT_EQ(png.bit_depth, 4);
    EXPECT_EQ(png.palette, gif.colours);
    EXPECT_EQ(png.indices, gif.indices);

    // As ImageMagick shows it: the colours of the GIF's pixels.
    std::vector<uint8_t> rgb;
    for (const uint8_t index : gif.indices)
        rgb.insert(rgb.end(), gif.colours.at(index).begin(), gif.colours.at(index).end());
    EXPECT_EQ(test_support::DecodeWithImageMagick((dir / "ramps.png").string()), rgb);
}

INSTANTIATE_TEST_SUITE_P(Convert, ViewPng,
                         ::testing::Values(ViewCase{"V", 288, 360}, ViewCase{"X", 384, 480},
                                           ViewCase{"E", 384, 350}, ViewCase{"E7", 384, 350},
                                           ViewCase{"M", 192, 200}),
                         [](const auto& info) { return std::string(info.param.view); });

}  // namespace
