/*
 * Draws the test picture and works out where its parts must show on the two graphics screens, so
 * that photographs are compared with computed places. VgaViewWhite answers for one pixel at half
 * size, EgaViewRegionOf for a whole rectangle by searching the EGA sampling formulas. Right and
 * bottom edges are exclusive.
 */
#include "xterm/test_picture.h"

namespace xterm_test {
namespace {

using macpaint::Ink;
using macpaint::MonoBitmap;

constexpr int kVgaPictureWidth = 288;
constexpr int kVgaPictureHeight = 360;
constexpr int kEgaPictureWidth = 384;
constexpr int kEgaScreenHeight = 350;
constexpr int kStretchMarginPx = 3;

// The EGA renderer's first picture column of screen column c, and row of screen row r.
int EgaColumn(int c) {
    return 574 * c / 384;
}
int EgaRow(int r) {
    return 718 * r / 350;
}

}  // namespace

MonoBitmap TestPicture() {
    MonoBitmap picture(Ink::White);
    picture.FillRectangle(kBlackRectangle.left, kBlackRectangle.top,
                          kBlackRectangle.right - kBlackRectangle.left,
                          kBlackRectangle.bottom - kBlackRectangle.top, Ink::Black);
    for (int x = kStripes.left; x < kStripes.right; x += 2 * kStripeWidth)
        picture.FillRectangle(x, kStripes.top, kStripeWidth, kStripes.bottom - kStripes.top,
                              Ink::Black);
    return picture;
}

bool VgaViewWhite(const MonoBitmap& picture, int x, int y) {
    // Checked first so that Get is asked only for pixels of the picture: x = 287 still reads
    // columns 574 and 575.
    if (x < 0 || y < 0 || x >= kVgaPictureWidth || y >= kVgaPictureHeight) return false;
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx)
            if (picture.Get(2 * x + dx, 2 * y + dy) == Ink::Black) return false;
    return true;
}

Region EgaViewRegionOf(const Region& picture_region) {
    // The screen pixels whose 2 x 2 block lies wholly inside the region.
    int first_column = 0;
    while (first_column < kEgaPictureWidth && EgaColumn(first_column) < picture_region.left)
        ++first_column;
    // For kBlackRectangle, column 84 samples from 125, still outside, and 85 from 127, so 85 is
    // the first. Column 191 samples 285 and 286 and ends the range; the margins leave 88 to 188.
    int end_column = first_column;
    while (end_column < kEgaPictureWidth && EgaColumn(end_column) + 1 < picture_region.right)
        ++end_column;
    int first_row = 0;
    while (first_row < kEgaScreenHeight && EgaRow(first_row) < picture_region.top) ++first_row;
    // The same rectangle covers rows 74 to 249, which become 105 to 338: the start is rounded up
    // and the end down, so no partly covered row counts.
    int end_row = first_row;
    while (end_row < kEgaScreenHeight && EgaRow(end_row) + 1 < picture_region.bottom) ++end_row;
    // Columns stay as they are (640 to 640); rows stretch from 350 to 480.
    return {first_column + kStretchMarginPx,
            (first_row * kVgaHeight + kEgaScreenHeight - 1) / kEgaScreenHeight + kStretchMarginPx,
            end_column - kStretchMarginPx,
            end_row * kVgaHeight / kEgaScreenHeight - kStretchMarginPx};
}

}  // namespace xterm_test
