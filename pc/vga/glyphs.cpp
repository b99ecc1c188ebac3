#include "pc/vga/glyphs.h"

#include <algorithm>

#include "pc/vga/cell_glyphs.h"
#include "pc/vga/video_card.h"

namespace pc {

GlyphPainter::GlyphPainter() = default;

GlyphPainter::~GlyphPainter() = default;

void GlyphPainter::Draw(VideoCard& card, int row, int column, uint8_t character, int colour) {
    if (!card.graphics()) return;
    const uint8_t* shape = ShapeOf(card, character);
    card.PutGlyphRows(column * table_width_, row * table_height_, table_width_,
                      std::span<const uint8_t>(shape, static_cast<size_t>(table_height_)), colour);
}

bool GlyphPainter::DrawsNothing(VideoCard& card, uint8_t character) {
    if (!card.graphics()) return true;
    const uint8_t* shape = ShapeOf(card, character);
    return std::all_of(shape, shape + table_height_, [](uint8_t row) { return row == 0; });
}

const uint8_t* GlyphPainter::ShapeOf(const VideoCard& card, uint8_t character) {
    // The fonts are read when the first cell is drawn in a graphics mode, so a program that
    // stays in text mode never touches them.
    if (!glyphs_) glyphs_ = &CellGlyphs::Shared();
    const ModeGeometry geometry = card.geometry();
    if (geometry.cell_width != table_width_ || geometry.cell_height != table_height_) {
        table_.fill(nullptr);
        table_width_ = geometry.cell_width;
        table_height_ = geometry.cell_height;
    }
    const uint8_t*& shape = table_[character];
    // The shapes stay where they are for the life of the fonts, which is the process's.
    if (!shape) shape = glyphs_->Shape(character, table_width_, table_height_).data();
    return shape;
}

}  // namespace pc
