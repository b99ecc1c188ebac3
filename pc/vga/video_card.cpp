/*
 * Carries out mode sets, processor accesses to the A000 window and drawing on the card's memories.
 * Pixels arrive through the window, which counts its own writes, or through the drawing methods,
 * which count theirs; the sum tells whether a clear has work to do and whether a copy of the
 * picture is stale. Text cells are stored first and, in a graphics mode, then drawn from the
 * stored value, so the cells remain the source for every redraw.
 */
#include "pc/vga/video_card.h"

#include <cstring>

#include "pc/vga/glyphs.h"

namespace pc {

VideoCard::VideoCard(CardKind kind) : kind_(kind), glyphs_(std::make_unique<GlyphPainter>()) {
    // The window keeps these pointers for the card's whole life; clearing zeroes the buffers in
    // place, so they stay valid across mode sets.
    window_.planes = memory_.planes();
    window_.linear = memory_.linear();
    SetMode(0);
}

// Defined here because destroying the `unique_ptr` needs the complete `GlyphPainter`, which the
// header only declares.
VideoCard::~VideoCard() = default;

bool VideoCard::SetMode(int mode) {
    if (!HasMode(mode)) return false;
    // The clear also takes its size from the old `geometry_`, so it must come before both
    // assignments below.
    ClearPixels();  // in the old mode: only its memory can hold pixels
    mode_ = mode;
    geometry_ = GeometryOfMode(mode);
    graphics_.Reset();
    sequencer_.Reset();
    window_.latch = 0;
    // Resetting the register files does not touch the window's derived values. These calls bring
    // them in line: bit mask and map mask 0xFFFFFFFF, read shift 0.
    UpdateGraphicsMask(GraphicsController::kBitMask);
    UpdateGraphicsMask(GraphicsController::kReadMapSelect);
    UpdateMapMask();
    window_.kind = mode == 13                ? VideoWindow::Kind::Linear
                   : mode == 9 || mode == 12 ? VideoWindow::Kind::Planar
                                             : VideoWindow::Kind::Unmapped;
    cells_.Clear();
    colours_.LoadStandard(mode);
    ++picture_generation_;
    return true;
}

uint8_t VideoCard::ReadWindow(uint16_t offset) {
    if (mode_ == 13) return memory_.linear()[offset];
    if (mode_ == 9 || mode_ == 12) {
        // A read loads all four planes into the latch although it returns only one; later masked
        // writes take their unchanged bits from here.
        window_.latch = memory_.planes()[offset];
        return PlaneByte(window_.latch, graphics_.read_map());
    }
    return 0xFF;  // no memory decoded at A000 in text mode
}

void VideoCard::WriteWindow(uint16_t offset, uint8_t value) {
    if (mode_ == 13) {
        memory_.linear()[offset] = value;
        ++window_.writes;
        return;
    }
    if (mode_ != 9 && mode_ != 12) return;
    // Write mode 0 without rotation or logical function: the bit mask chooses which bits come
    // from the processor and which from the latches, the map mask which planes take them.
    const uint8_t mask = graphics_.bit_mask();
    const uint8_t map_mask = sequencer_.map_mask();
    uint32_t& word = memory_.planes()[offset];
    for (int p = 0; p < 4; ++p) {
        if (!(map_mask & (1 << p))) continue;
        // With mask 0xF0, value 0xAA and latch byte 0x55 the result is 0xA0 | 0x05 = 0xA5. The
        // kept bits come from the last read, not from the word now at `offset`.
        const auto byte =
            static_cast<uint8_t>((value & mask) | (PlaneByte(window_.latch, p) & ~mask));
        word = (word & ~(0xFFu << (8 * p))) | uint32_t{byte} << (8 * p);
    }
    ++window_.writes;
}

std::span<const uint8_t> VideoCard::Pixels() const {
    const size_t count = static_cast<size_t>(geometry_.width) * geometry_.height;
    // This is a live view of the memory, while the planar modes return a converted copy that is
    // renewed when the generation moves.
    if (mode_ == 13) return {memory_.linear(), count};
    if (!graphics()) return {};
    return memory_.Chunky(geometry_.width, geometry_.height, picture_generation());
}

void VideoCard::PixelRow(int y, int count, uint8_t* out) const {
    if (mode_ == 13)
        std::memcpy(out, memory_.linear() + y * geometry_.width, static_cast<size_t>(count));
    else if (graphics())
        memory_.ChunkyRow(y, count, out);
}

void VideoCard::PutPixel(int x, int y, int value) {
    // In text mode the width and height are 0, so every call ends here and the planar branch below
    // runs only in modes 9 and 12.
    if (x < 0 || y < 0 || x >= geometry_.width || y >= geometry_.height) return;
    if (mode_ == 13) {
        memory_.linear()[y * geometry_.width + x] = static_cast<uint8_t>(value);
    } else {
        uint32_t& word = memory_.planes()[y * VgaMemory::kPlanarRowBytes + x / 8];
        // The pixel's bit is repeated in all four planes: x = 10 gives 0x20202020 in the second
        // word of the row, and value 5 then sets 0x00200020 and clears the other two bits.
        const uint32_t bit = (0x80u >> (x % 8)) * 0x01010101u;
        word = (word & ~bit) | (kPlaneBytes[static_cast<unsigned>(value) & 15] & bit);
    }
    ++pixel_writes_;
    ++picture_generation_;
}

void VideoCard::PutGlyphRows(int x, int y, int width, std::span<const uint8_t> rows, int colour) {
    const int height = static_cast<int>(rows.size());
    const bool inside = x >= 0 && y >= 0 && width >= 1 && width <= 8 &&
                        x + width <= geometry_.width && y + height <= geometry_.height;
    // Being inside already rules out text mode, whose width is 0, so anything but mode 13 is
    // planar here. Row bits 0x18 in colour 2 store 0x00001800; the whole word is replaced, which
    // gives the zero bits colour 0.
    if (inside && mode_ != 13 && width == 8 && x % 8 == 0) {
        // One byte address holds a whole row in all four planes.
        const uint32_t ink = kPlaneBytes[static_cast<unsigned>(colour) & 15];
        uint32_t* word = memory_.planes() + y * VgaMemory::kPlanarRowBytes + x / 8;
        for (int r = 0; r < height; ++r, word += VgaMemory::kPlanarRowBytes)
            *word = ink & (rows[r] * 0x01010101u);
    } else if (inside && mode_ == 13) {
        uint8_t* row = memory_.linear() + y * geometry_.width + x;
        for (int r = 0; r < height; ++r, row += geometry_.width)
            for (int i = 0; i < width; ++i)
                row[i] = (rows[r] >> (7 - i)) & 1 ? static_cast<uint8_t>(colour) : 0;
    } else {
        // Unaligned or narrower planar glyphs and those partly off the screen go pixel by pixel,
        // where PutPixel clips. It also does the counting, hence the return before the shared
        // counters.
        for (int r = 0; r < height; ++r)
            for (int i = 0; i < width; ++i)
                PutPixel(x + i, y + r, (rows[r] >> (7 - i)) & 1 ? colour : 0);
        return;
    }
    ++pixel_writes_;
    ++picture_generation_;
}

void VideoCard::ClearPixels() {
    // Every mode set clears, so only the memory of the current mode can have been written
    // since; and one that nothing wrote since it was last cleared is still all zero.
    if (PixelWrites() != pixel_writes_when_cleared_) {
        const auto shown = static_cast<size_t>(geometry_.width) * geometry_.height;
        if (mode_ == 13) memory_.ClearLinear(shown);
        if (mode_ == 9 || mode_ == 12) memory_.ClearPlanes(geometry_.height);
    }
    // Clearing is not counted as a pixel write, so without this step a planar copy made earlier
    // would still pass as current.
    ++picture_generation_;
    pixel_writes_when_cleared_ = PixelWrites();
}

void VideoCard::SetCell(int row, int column, TextCell cell) {
    // An index beyond the cells throws here, before the generation moves or anything is drawn.
    cells_.at(row, column) = cell;
    ++picture_generation_;
    if (graphics()) DrawCellGlyph(row, column);
}

void VideoCard::FillCells(int row, int first_column, int count, TextCell cell) {
    // An empty run returns before the range check, so its row and column are not examined; other
    // runs outside the row throw in Fill.
    if (count <= 0) return;
    cells_.Fill(row, first_column, count, cell);
    ++picture_generation_;
    if (!graphics()) return;
    for (int column = first_column; column < first_column + count; ++column)
        DrawCellGlyph(row, column);
}

void VideoCard::ScrollCellsUp(int top, int bottom) {
    cells_.ScrollUp(top, bottom);
    ++picture_generation_;
    if (!graphics()) return;
    // The glyphs are drawn again from the moved cells; pixels are not shifted, so graphics drawn
    // directly in these rows do not scroll along.
    for (int row = top; row <= bottom; ++row)
        for (int column = 0; column < kTextColumns; ++column) DrawCellGlyph(row, column);
}

void VideoCard::ClearScreen() {
    ClearPixels();
    cells_.Clear();
    ++picture_generation_;
    // Blank cells drawn on cleared pixels change nothing, unless the fonts give a space ink.
    if (glyphs_->DrawsNothing(*this, TextCell{}.character)) return;
    for (int row = 0; row < kTextRows; ++row)
        for (int column = 0; column < kTextColumns; ++column) DrawCellGlyph(row, column);
}

void VideoCard::DrawCellGlyph(int row, int column) {
    const TextCell c = cells_.at(row, column);
    // Only the foreground bits reach the painter: attribute 0x1E draws in colour 14, and its
    // background and blink bits have no effect on the pixels.
    glyphs_->Draw(*this, row, column, c.character, c.attribute & 0x0F);
}

void VideoCard::WriteTextByte(uint16_t offset, uint8_t value) {
    const int index = offset / 2;
    if (index >= TextCells::kCount) return;
    // The cell is read first so that its other byte survives. Offset 163 is cell 81, row 1 column
    // 1, and being odd it changes the attribute; SetCell then redraws the glyph in graphics modes.
    TextCell c = cells_.at(index / kTextColumns, index % kTextColumns);
    (offset % 2 ? c.attribute : c.character) = value;
    SetCell(index / kTextColumns, index % kTextColumns, c);
}

}  // namespace pc
