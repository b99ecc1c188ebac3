// Our own 5 x 7 capital letters, digits and a little punctuation, for lettering in the sample
// pictures. Lower case is drawn as upper case; a character the font lacks as "?".
#pragma once

#include <string_view>

#include "tools/macpaint/mono_bitmap.h"

namespace macpaint {

constexpr int kTinyGlyphWidth = 5;
constexpr int kTinyGlyphHeight = 7;
constexpr int kTinyAdvance = 6;  // the glyph and one blank column

// Whether pixel (x, y) of the character's glyph is set.
bool TinyGlyphPixel(char character, int x, int y);

// Draws the text with its top-left corner at (left, top), each font pixel a square of
// `scale` x `scale` picture pixels; returns the width drawn.
int DrawTinyText(MonoBitmap& bitmap, int left, int top, std::string_view text, int scale,
                 Ink ink = Ink::Black);

// The width DrawTinyText would draw.
int TinyTextWidth(std::string_view text, int scale);

}  // namespace macpaint
