#include "support/x11/screen_picture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace x11_test {

std::optional<ScreenPicture> ScreenPicture::Read(const std::string& png_path) {
    FILE* file = std::fopen(png_path.c_str(), "rb");
    if (!file) return std::nullopt;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    // Everything libpng's error exit returns past is made before it is set.
    ScreenPicture picture;
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    png_init_io(png, file);
    png_read_info(png, info);
    // Whatever the file holds, eight-bit red, green and blue come out.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    picture.width_ = static_cast<int>(png_get_image_width(png, info));
    picture.height_ = static_cast<int>(png_get_image_height(png, info));
    const size_t row_bytes = png_get_rowbytes(png, info);
    if (row_bytes != static_cast<size_t>(picture.width_) * 3) {
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
        return std::nullopt;
    }
    picture.levels_.resize(row_bytes * static_cast<size_t>(picture.height_));
    rows.resize(static_cast<size_t>(picture.height_));
    for (size_t y = 0; y < rows.size(); ++y) rows[y] = picture.levels_.data() + y * row_bytes;
    png_read_image(png, rows.data());
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return picture;
}

Rgb ScreenPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 3;
    return {levels_[at], levels_[at + 1], levels_[at + 2]};
}

bool ScreenPicture::Light(int x, int y) const {
    const Rgb colour = At(x, y);
    return colour.red + colour.green + colour.blue >= 3 * 128;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string Describe(const Rgb& colour) {
    return "(" + std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
           std::to_string(colour.blue) + ")";
}

std::string RegionProblems(const ScreenPicture& picture, const Region& region, const Rgb& colour,
                           int tolerance, const std::string& what) {
    long wrong = 0;
    std::string first;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const Rgb seen = picture.At(x, y);
            if (Near(seen, colour, tolerance)) continue;
            if (wrong++ == 0)
                first =
                    "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + Describe(seen);
        }
    }
    if (wrong == 0) return "";
    const long all = static_cast<long>(region.right - region.left) * (region.bottom - region.top);
    return what + ": " + std::to_string(wrong) + " of " + std::to_string(all) + " pixels in [" +
           std::to_string(region.left) + "," + std::to_string(region.right) + ") x [" +
           std::to_string(region.top) + "," + std::to_string(region.bottom) + ") are not " +
           Describe(colour) + "; " + first + "\n";
}

int ChangesAlongRow(const ScreenPicture& picture, int y, int from, int to) {
    int changes = 0;
    for (int x = from + 1; x < to; ++x)
        if (picture.Light(x, y) != picture.Light(x - 1, y)) ++changes;
    return changes;
}

int FirstChangeAlongRow(const ScreenPicture& picture, int y, int from, int to) {
    for (int x = from + 1; x < to; ++x)
        if (picture.Light(x, y) != picture.Light(x - 1, y)) return x;
    return -1;
}

int FirstChangeDownColumn(const ScreenPicture& picture, int x, int from, int to) {
    for (int y = from + 1; y < to; ++y)
        if (picture.Light(x, y) != picture.Light(x, y - 1)) return y;
    return -1;
}

}  // namespace x11_test
