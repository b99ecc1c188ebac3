// Text cells drawn as pixels in the graphics modes, with the console fonts of the host
// (8 x 16 in mode 12, 8 x 14 in mode 9, 8 x 8 glyphs at half width in mode 13).
#pragma once

#include <array>
#include <cstdint>

namespace pc {

class CellGlyphs;
class VideoCard;

class GlyphPainter {
public:
    GlyphPainter();
    ~GlyphPainter();
    GlyphPainter(const GlyphPainter&) = delete;
    GlyphPainter& operator=(const GlyphPainter&) = delete;

    // Draws code page 437 character `character` into text cell (row, column), 0-based, of the
    // card's current graphics mode: foreground pixels take `colour`, the rest of the cell 0.
    void Draw(VideoCard& card, int row, int column, uint8_t character, int colour);
    // Whether drawing `character` sets only background pixels in the current mode (always so
    // in text mode, where nothing is drawn).
    bool DrawsNothing(VideoCard& card, uint8_t character);

private:
    const uint8_t* ShapeOf(const VideoCard& card, uint8_t character);

    CellGlyphs* glyphs_ = nullptr;  // the shared fonts, from the first cell drawn on
    // The shapes of the cell size drawn last, looked up once per character: a scroll draws
    // some two thousand cells.
    int table_width_ = 0, table_height_ = 0;
    std::array<const uint8_t*, 256> table_{};
};

}  // namespace pc
