/*
 * Loads a PNG into a packed array of colour bytes and answers questions about it. Pixel reads go
 * through At, which checks the bounds, so scans may run past the picture's edge. The region check
 * compares colours within a tolerance, while the line scans first reduce each pixel to light or
 * dark.
 */
#include "support/x11/screen_picture.h"

#include <png.h>

#include <cstdio>
#include <cstdlib>

namespace x11_test {

std::optional<ScreenPicture> ScreenPicture::Read(const std::string& png_path) {
    // libpng's simplified reading: no longjmp past the C++ objects here, and whatever the
    // file holds, eight-bit red, green and blue come out.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, png_path.c_str())) return std::nullopt;
    // This must come after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which computes the buffer size from it.
    image.format = PNG_FORMAT_RGB;
    ScreenPicture picture;
    picture.width_ = static_cast<int>(image.width);
    picture.height_ = static_cast<int>(image.height);
    picture.levels_.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means rows without padding, which the index arithmetic in At relies on.
    if (!png_image_finish_read(&image, nullptr, picture.levels_.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    return picture;
}

Rgb ScreenPicture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {-1, -1, -1};
    // In a picture 10 wide, pixel (2, 1) starts at (1 * 10 + 2) * 3 = 36.
    const size_t at = (static_cast<size_t>(y) * static_cast<size_t>(width_) + x) * 3;
    return {levels_[at], levels_[at + 1], levels_[at + 2]};
}

bool ScreenPicture::Light(int x, int y) const {
    const Rgb colour = At(x, y);
    // The sum is compared, not each channel: pure yellow (510) is light, pure red (255) is dark,
    // and a point outside the picture (-3) is dark.
    return colour.red + colour.green + colour.blue >= 3 * 128;
}

bool Near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance;
}

std::string Describe(const Rgb& colour) {
    std::string text(1, '(');
    text += std::to_string(colour.red) + "," + std::to_string(colour.green) + "," +
            std::to_string(colour.blue) + ")";
    return text;
}

std::string RegionProblems(const ScreenPicture& picture, const Region& region, const Rgb& colour,
                           int tolerance, const std::string& what) {
    long wrong = 0;
    std::string first;
    for (int y = region.top; y < region.bottom; ++y) {
        for (int x = region.left; x < region.right; ++x) {
            const Rgb seen = picture.At(x, y);
            if (Near(seen, colour, tolerance)) continue;
            // Only the first mismatch in reading order is described; later ones are just counted.
            if (wrong++ == 0) {
                first.assign(1, '(');
                first += std::to_string(x) + "," + std::to_string(y) + ") is " + Describe(seen);
            }
        }
    }
    // An empty region never enters the loops, so it also reports no problem.
    if (wrong == 0) return "";
    const long all = static_cast<long>(region.right - region.left) * (region.bottom - region.top);
    return what + ": " + std::to_string(wrong) + " of " + std::to_string(all) + " pixels in [" +
           std::to_string(region.left) + "," + std::to_string(region.right) + ") x [" +
           std::to_string(region.top) + "," + std::to_string(region.bottom) + ") are not " +
           Describe(colour) + "; " + first + "\n";
}

int ChangesAlongRow(const ScreenPicture& picture, int y, int from, int to) {
    int changes = 0;
    // Each pixel is compared with its left neighbour: dark, dark, light, dark gives 2. A range of
    // fewer than two pixels gives 0.
    for (int x = from + 1; x < to; ++x)
        if (picture.Light(x, y) != picture.Light(x - 1, y)) ++changes;
    return changes;
}

int FirstChangeAlongRow(const ScreenPicture& picture, int y, int from, int to) {
    // The result is the first pixel of the new shade, so it is at least from + 1.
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
