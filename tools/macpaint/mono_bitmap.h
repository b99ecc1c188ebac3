// A MacPaint picture as it is drawn: 576 x 720 one-bit pixels, 72 bytes per row, the leftmost
// pixel in bit 7, 1 for black. Drawing outside the picture is clipped.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace macpaint {

enum class Ink { White, Black };

class MonoBitmap {
public:
    static constexpr int kWidth = 576;
    static constexpr int kHeight = 720;
    static constexpr int kRowBytes = kWidth / 8;

    explicit MonoBitmap(Ink background = Ink::White);

    bool InPicture(int x, int y) const { return x >= 0 && y >= 0 && x < kWidth && y < kHeight; }
    Ink Get(int x, int y) const;  // white outside the picture
    void Set(int x, int y, Ink ink);
    void FillRow(int y, uint8_t byte);  // every byte of row y

    std::span<const uint8_t> Row(int y) const;
    const std::vector<uint8_t>& bytes() const { return bytes_; }

    // Drawing: rectangles, lines (one pixel wide), circles and discs, triangles.
    void FillRectangle(int left, int top, int width, int height, Ink ink);
    void FrameRectangle(int left, int top, int width, int height, Ink ink);
    void Line(int x0, int y0, int x1, int y1, Ink ink);
    void Circle(int centre_x, int centre_y, int radius, Ink ink);
    void Disc(int centre_x, int centre_y, int radius, Ink ink);
    void FillTriangle(int x0, int y0, int x1, int y1, int x2, int y2, Ink ink);

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace macpaint
