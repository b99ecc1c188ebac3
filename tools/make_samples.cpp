// Builds our sample MacPaint pictures under 8.3 names: grey ramps, fine line art, lettering
// and large shapes, two of them behind a MacBinary prefix and two bare, so that the first
// run and the demo show both kinds of file. Usage: make_samples [DIRECTORY] (default samples).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"
#include "tools/macpaint/tiny_font.h"

namespace {

using macpaint::Ink;
using macpaint::MacBinaryPrefix;
using macpaint::MonoBitmap;

constexpr int kWidth = MonoBitmap::kWidth;
constexpr int kHeight = MonoBitmap::kHeight;

// Ordered dither: the threshold of each pixel of an 8 x 8 tile, 0 .. 63.
constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

// Bands whose 2 x 2 blocks hold exactly 0 .. 4 white pixels, so that the 16-colour views show
// the five greys of their ramp, one per band; then bands whose 3 x 4 blocks hold 0 .. 12
// white pixels for the 256-colour view; then two smooth ramps, ordered and diffused.
MonoBitmap Ramps() {
    MonoBitmap b;
    constexpr int kBlockOrder2x2[4][2] = {{0, 0}, {1, 1}, {1, 0}, {0, 1}};
    for (int band = 0; band < 5; ++band) {
        const int left = 8 + band * 112;
        for (int y = 16; y < 216; y += 2)
            for (int x = left; x < left + 112; x += 2)
                for (int i = 4; i > band; --i)
                    b.Set(x + kBlockOrder2x2[i - 1][0], y + kBlockOrder2x2[i - 1][1], Ink::Black);
    }
    // The order in which a 3 x 4 block turns white: spread out, as a dither would.
    constexpr int kBlockOrder3x4[12][2] = {{0, 0}, {2, 2}, {1, 1}, {0, 3}, {2, 0}, {1, 3},
                                           {0, 2}, {2, 1}, {1, 0}, {2, 3}, {0, 1}, {1, 2}};
    for (int band = 0; band < 13; ++band) {
        const int left = 15 + band * 42;
        for (int y = 232; y < 432; y += 4)
            for (int x = left; x < left + 42; x += 3)
                for (int i = band; i < 12; ++i)
                    b.Set(x + kBlockOrder3x4[i][0], y + kBlockOrder3x4[i][1], Ink::Black);
    }
    for (int y = 448; y < 568; ++y)
        for (int x = 0; x < kWidth; ++x)
            if (kBayer[y % 8][x % 8] >= x * 64 / kWidth) b.Set(x, y, Ink::Black);
    // Floyd and Steinberg's error diffusion: each pixel's error goes on to four neighbours.
    constexpr int kTop = 584, kRows = 120;
    std::vector<double> wanted(static_cast<size_t>(kWidth) * kRows);  // 1 = black
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) wanted[y * kWidth + x] = double(x) / (kWidth - 1);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const double value = wanted[y * kWidth + x];
            const bool black = value >= 0.5;
            if (black) b.Set(x, kTop + y, Ink::Black);
            const double error = value - (black ? 1.0 : 0.0);
            auto spread = [&](int dx, int dy, double share) {
                if (x + dx < 0 || x + dx >= kWidth || y + dy >= kRows) return;
                wanted[(y + dy) * kWidth + x + dx] += error * share;
            };
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    }
    b.FrameRectangle(0, 0, kWidth, kHeight, Ink::Black);
    return b;
}

// One-pixel lines: a fan from the lower left corner, rings, a fine grid and a looping curve.
MonoBitmap LineArt() {
    MonoBitmap b;
    for (int x = 0; x < kWidth; x += 9) b.Line(0, kHeight - 1, x, 0, Ink::Black);
    for (int y = 0; y < kHeight; y += 9) b.Line(0, kHeight - 1, kWidth - 1, y, Ink::Black);
    b.FillRectangle(300, 40, 250, 250, Ink::White);
    for (int r = 6; r < 122; r += 5) b.Circle(425, 165, r, Ink::Black);
    b.FillRectangle(300, 330, 250, 200, Ink::White);
    for (int x = 300; x < 550; x += 4) b.Line(x, 330, x, 529, Ink::Black);
    for (int y = 330; y < 530; y += 4) b.Line(300, y, 549, y, Ink::Black);
    b.FillRectangle(30, 560, 516, 140, Ink::White);
    int last_x = 0, last_y = 0;
    for (int step = 0; step <= 2000; ++step) {
        const double t = step * 2 * std::numbers::pi / 2000;
        const int x =
            288 + static_cast<int>(std::lround(250 * std::sin(3 * t + std::numbers::pi / 2)));
        const int y = 630 + static_cast<int>(std::lround(62 * std::sin(4 * t)));
        if (step > 0) b.Line(last_x, last_y, x, y, Ink::Black);
        last_x = x, last_y = y;
    }
    for (const int inset : {0, 3})
        b.FrameRectangle(inset, inset, kWidth - 2 * inset, kHeight - 2 * inset, Ink::Black);
    return b;
}

// Text keeps this far from the edges of the page, clear of the frames.
constexpr int kTextMargin = 8;

void Centred(MonoBitmap& b, int top, const char* text, int scale, Ink ink = Ink::Black) {
    const int width = macpaint::TinyTextWidth(text, scale);
    if (width > kWidth - 2 * kTextMargin) {
        std::fprintf(stderr, "make_samples: \"%s\" at scale %d is %d pixels, wider than the page\n",
                     text, scale, width);
        std::exit(1);
    }
    macpaint::DrawTinyText(b, (kWidth - width) / 2, top, text, scale, ink);
}

// Lettering from large to the smallest size, and white letters on a black band.
MonoBitmap Letters() {
    MonoBitmap b;
    Centred(b, 24, "QUELDAR", 10);
    Centred(b, 130, "MACPAINT TO GIF", 5);
    Centred(b, 200, "THE QUICK BROWN FOX", 4);
    Centred(b, 250, "JUMPS OVER THE LAZY DOG", 3);
    Centred(b, 300, "0123456789 +-=/() .,:!?'", 3);
    b.FillRectangle(0, 350, kWidth, 110, Ink::Black);
    Centred(b, 370, "WHITE ON BLACK", 5, Ink::White);
    Centred(b, 425, "576 X 720 PIXELS, ONE BIT EACH", 2, Ink::White);
    const char* small[] = {"ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789",
                           "SMALL LETTERS ARE ONE PIXEL PER DOT,",
                           "AND THE VIEWS REDUCE EACH BLOCK OF", "PIXELS TO ONE GREY LEVEL."};
    int top = 490;
    for (const char* line : small) {
        Centred(b, top, line, 2);
        top += 24;
        Centred(b, top, line, 1);
        top += 14;
    }
    b.FrameRectangle(0, 0, kWidth, kHeight, Ink::Black);
    return b;
}

// Large black and white areas: a black field holding a white disc, a black disc, triangles
// and a checkerboard of big squares.
MonoBitmap Shapes() {
    MonoBitmap b;
    b.FillRectangle(24, 24, 260, 260, Ink::Black);
    b.Disc(154, 154, 100, Ink::White);
    b.FillRectangle(124, 124, 60, 60, Ink::Black);
    b.Disc(430, 154, 120, Ink::Black);
    b.FillTriangle(24, 560, 150, 310, 276, 560, Ink::Black);
    b.FillTriangle(300, 310, 552, 310, 426, 560, Ink::Black);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 11; ++column)
            if ((row + column) % 2 == 0)
                b.FillRectangle(24 + column * 48, 580 + row * 40, 48, 40, Ink::Black);
    b.FrameRectangle(0, 0, kWidth, kHeight, Ink::Black);
    return b;
}

struct Sample {
    const char* file_name;
    const char* mac_name;
    MonoBitmap (*draw)();
    MacBinaryPrefix prefix;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2) {
        std::fprintf(stderr, "usage: make_samples [DIRECTORY]\n");
        return 2;
    }
    const std::string directory = argc == 2 ? argv[1] : "samples";
    const Sample samples[] = {
        {"RAMPS.MAC", "Grey ramps", Ramps, MacBinaryPrefix::With},
        {"LINEART.MAC", "Line art", LineArt, MacBinaryPrefix::Without},
        {"LETTERS.MAC", "Letters", Letters, MacBinaryPrefix::With},
        {"SHAPES.MAC", "Shapes", Shapes, MacBinaryPrefix::Without},
    };
    for (const Sample& sample : samples) {
        const std::string path = directory + "/" + sample.file_name;
        std::string problem;
        const auto bytes = macpaint::MacPaintFile(sample.draw(), sample.prefix, sample.mac_name);
        if (!macpaint::WriteFile(path, bytes, problem)) {
            std::fprintf(stderr, "make_samples: %s\n", problem.c_str());
            return 1;
        }
        std::printf("%s: %zu bytes\n", path.c_str(), bytes.size());
    }
    return 0;
}
