// The picture the tests show in the terminal, and where its parts fall on the PC's screens.
// White, with a black rectangle whose edges fall inside terminal cells rather than on their
// borders, and a patch of vertical stripes two screen pixels wide: finer than any symbol a
// terminal cell can hold, so only a picture drawn pixel by pixel shows them.
#pragma once

#include "support/x11/screen_picture.h"
#include "tools/macpaint/mono_bitmap.h"

namespace xterm_test {

using namespace x11_test;  // the X server, the processes and the photographs

// In the picture's own pixels (576 x 720).
constexpr Region kBlackRectangle = {126, 150, 286, 510};
constexpr Region kStripes = {340, 400, 500, 560};
constexpr int kStripeWidth = 4;  // black, white, black ... from the left

macpaint::MonoBitmap TestPicture();

// View V: the 640 x 480 screen, the picture in its top-left 288 x 360 at half size.
constexpr int kVgaWidth = 640;
constexpr int kVgaHeight = 480;

// Whether pixel (x, y) of view V's screen is white (all four of its picture pixels are white),
// as the VGA renderer draws it; black beyond the picture.
bool VgaViewWhite(const macpaint::MonoBitmap& picture, int x, int y);

// View E: the 640 x 350 screen, the picture in its left 384 columns; the terminal stretches
// the screen to 4:3, 640 x 480 terminal pixels. The terminal pixels that show only screen
// pixels drawn wholly from `picture_region`, as the EGA renderer samples the picture, less a
// margin for the stretching's blur.
Region EgaViewRegionOf(const Region& picture_region);

}  // namespace xterm_test
