#include "pc/vga/glyphs.h"

#include "pc/vga/cell_glyphs.h"
#include "pc/vga/video_card.h"

namespace pc {

GlyphPainter::GlyphPainter() = default;

GlyphPainter::~GlyphPainter() = default;

void GlyphPainter::Draw(VideoCard& card, int row, int column, uint8_t character, int colour) {
    if (!card.graphics()) return;
    // The fonts are read when the first cell is drawn in a graphics mode, so a program that
    // stays in text mode never touches them.
    if (!glyphs_) glyphs_ = &CellGlyphs::Shared();
    const ModeGeometry geometry = card.geometry();
    const CellShape& shape = glyphs_->Shape(character, geometry.cell_width, geometry.cell_height);
    const int left = column * geometry.cell_width;
    const int top = row * geometry.cell_height;
    card.PutGlyphRows(left, top, geometry.cell_width,
                      std::span<const uint8_t>(shape.data(), geometry.cell_height), colour);
}

}  // namespace pc
