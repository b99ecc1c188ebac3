/*
 * Holds the picture as one block of bytes, row after row, and draws shapes into it. Set turns a
 * coordinate into a byte and a bit and ignores points outside the picture; every shape ends in
 * Set, so shapes may hang over the edges. Later drawing simply replaces earlier pixels.
 */
#include "tools/macpaint/mono_bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace macpaint {

MonoBitmap::MonoBitmap(Ink background)
    : bytes_(static_cast<size_t>(kRowBytes) * kHeight, background == Ink::Black ? 0xFF : 0x00) {}

Ink MonoBitmap::Get(int x, int y) const {
    if (!InPicture(x, y)) return Ink::White;
    const uint8_t byte = bytes_[static_cast<size_t>(y) * kRowBytes + x / 8];
    // Pixel x = 10 is in byte 1 of its row, at bit 7 - 2 = 5; Set reaches the same bit as 0x80 >>
    // 2.
    return (byte >> (7 - x % 8)) & 1 ? Ink::Black : Ink::White;
}

void MonoBitmap::Set(int x, int y, Ink ink) {
    if (!InPicture(x, y)) return;
    uint8_t& byte = bytes_[static_cast<size_t>(y) * kRowBytes + x / 8];
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    byte = ink == Ink::Black ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
}

void MonoBitmap::FillRow(int y, uint8_t byte) {
    if (y < 0 || y >= kHeight) return;
    std::fill_n(bytes_.begin() + static_cast<ptrdiff_t>(y) * kRowBytes, kRowBytes, byte);
}

// A view into the bitmap's own bytes, not a copy, so it must not outlive the bitmap. The caller
// keeps y within 0 to 719.
std::span<const uint8_t> MonoBitmap::Row(int y) const {
    return std::span<const uint8_t>(bytes_).subspan(static_cast<size_t>(y) * kRowBytes, kRowBytes);
}

void MonoBitmap::FillRectangle(int left, int top, int width, int height, Ink ink) {
    for (int y = std::max(top, 0); y < std::min(top + height, kHeight); ++y)
        for (int x = std::max(left, 0); x < std::min(left + width, kWidth); ++x) Set(x, y, ink);
}

void MonoBitmap::FrameRectangle(int left, int top, int width, int height, Ink ink) {
    // Without this, a width of 0 would put the right edge left of the left one, and Line would
    // still draw it.
    if (width <= 0 || height <= 0) return;
    const int right = left + width - 1;
    const int bottom = top + height - 1;
    Line(left, top, right, top, ink);
    Line(left, bottom, right, bottom, ink);
    Line(left, top, left, bottom, ink);
    Line(right, top, right, bottom, ink);
}

// Bresenham's line: every step moves one pixel along the longer axis.
void MonoBitmap::Line(int x0, int y0, int x1, int y1, Ink ink) {
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int step_x = x0 < x1 ? 1 : -1;
    const int step_y = y0 < y1 ? 1 : -1;
    // `dy` is kept negative, so one error term serves both axes. From (0, 0) to (3, 1) it starts
    // at 2, and the pixels are (0, 0), (1, 0), (2, 1), (3, 1).
    int error = dx + dy;
    for (;;) {
        Set(x0, y0, ink);
        if (x0 == x1 && y0 == y1) return;
        // Taken once, so that both tests see the error from before this step; a diagonal step
        // passes both.
        const int twice = 2 * error;
        if (twice >= dy) error += dy, x0 += step_x;
        if (twice <= dx) error += dx, y0 += step_y;
    }
}

// The midpoint circle, one pixel wide, drawn in its eight symmetric octants.
void MonoBitmap::Circle(int centre_x, int centre_y, int radius, Ink ink) {
    int x = radius;
    int y = 0;
    int error = 1 - radius;
    while (x >= y) {
        const int points[8][2] = {{x, y},   {y, x},   {-y, x}, {-x, y},
                                  {-x, -y}, {-y, -x}, {y, -x}, {x, -y}};
        for (const auto& p : points) Set(centre_x + p[0], centre_y + p[1], ink);
        ++y;
        // A negative error keeps x, otherwise x moves in by one. Radius 3 gives (3, 0), (3, 1),
        // (2, 2) for the first octant.
        if (error < 0) {
            error += 2 * y + 1;
        } else {
            --x;
            error += 2 * (y - x) + 1;
        }
    }
}

void MonoBitmap::Disc(int centre_x, int centre_y, int radius, Ink ink) {
    // For whole numbers this is the same as a radius of r + 1/2, which rounds the rim. With radius
    // 3 the limit is 12: (3, 1) at 10 is in, (3, 2) at 13 is out.
    const long long limit = static_cast<long long>(radius) * radius + radius;
    for (int dy = -radius; dy <= radius; ++dy)
        for (int dx = -radius; dx <= radius; ++dx)
            if (static_cast<long long>(dx) * dx + static_cast<long long>(dy) * dy <= limit)
                Set(centre_x + dx, centre_y + dy, ink);
}

// A pixel belongs to the triangle when it lies on the same side of all three edges.
void MonoBitmap::FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, Ink ink) {
    // The sign tells on which side of the line from a to b the point p lies; zero means on it.
    auto side = [](long long ax, long long ay, long long bx, long long by, long long px,
                   long long py) { return (bx - ax) * (py - ay) - (by - ay) * (px - ax); };
    const int left = std::min({x0, x1, x2});
    const int right = std::max({x0, x1, x2});
    const int top = std::min({y0, y1, y2});
    const int bottom = std::max({y0, y1, y2});
    for (int y = top; y <= bottom; ++y) {
        for (int x = left; x <= right; ++x) {
            const long long a = side(x0, y0, x1, y1, x, y);
            const long long b = side(x1, y1, x2, y2, x, y);
            const long long c = side(x2, y2, x0, y0, x, y);
            // Accepting either sign lets the corners come in clockwise or anticlockwise order, and
            // zero counts as inside, so the edges are drawn too.
            const bool inside = (a >= 0 && b >= 0 && c >= 0) || (a <= 0 && b <= 0 && c <= 0);
            if (inside) Set(x, y, ink);
        }
    }
}

}  // namespace macpaint
