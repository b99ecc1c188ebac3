// A card's thumbnail as a small image file the browser decodes off the page's thread: an
// uncompressed BMP of 8 bits a pixel, each pixel the number of white pixels of a 4 x 4 block of
// the page (0 .. 16) and the palette 17 greys from black to white. An image costs the page
// less to show than a canvas, which the compositor keeps as a layer of its own.
#pragma once

#include <cstdint>
#include <vector>

namespace queldar::web {

// `whites`: width x height counts 0 .. 16, row after row from the top; width a multiple of 4.
std::vector<uint8_t> GreyBmp(const std::vector<uint8_t>& whites, int width, int height);

}  // namespace queldar::web
