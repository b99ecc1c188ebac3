// A photograph of the X screen as red, green and blue levels, read with libpng, and the
// questions the tests ask of it: is a region of one colour, where does light turn to dark
// along a line, and how often.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace x11_test {

struct Rgb {
    int red = 0, green = 0, blue = 0;
};

// Pixels from (left, top) up to, not including, (right, bottom).
struct Region {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class ScreenPicture {
public:
    static std::optional<ScreenPicture> Read(const std::string& png_path);

    int width() const { return width_; }
    int height() const { return height_; }
    Rgb At(int x, int y) const;
    // Lighter than mid-grey: the tests' pictures are black and light colours.
    bool Light(int x, int y) const;

private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> levels_;  // red, green, blue, row after row
};

bool Near(const Rgb& a, const Rgb& b, int tolerance);
std::string Describe(const Rgb& colour);

// "" when every pixel of the region is within `tolerance` of `colour` in each channel; else
// how many are not, and the first of them.
std::string RegionProblems(const ScreenPicture& picture, const Region& region, const Rgb& colour,
                           int tolerance, const std::string& what);

// How often light turns to dark or back along row y from x `from` to x `to` (excluded), and
// where it first does (-1: nowhere).
int ChangesAlongRow(const ScreenPicture& picture, int y, int from, int to);
int FirstChangeAlongRow(const ScreenPicture& picture, int y, int from, int to);
// The same down column x.
int FirstChangeDownColumn(const ScreenPicture& picture, int x, int from, int to);

}  // namespace x11_test
