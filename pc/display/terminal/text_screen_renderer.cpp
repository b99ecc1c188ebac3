#include "pc/display/terminal/text_screen_renderer.h"

#include <array>

#include "pc/display/shared/screen_text.h"

namespace pc {
namespace {

// Two cells look the same on the terminal when character, foreground and blink agree.
bool LooksAlike(TextCell a, TextCell b) {
    return a.character == b.character && (a.attribute & 0x8F) == (b.attribute & 0x8F);
}

}  // namespace

int SgrForeground(int colour) {
    static constexpr std::array<int, 8> kAnsiOfPc = {0, 4, 2, 6, 1, 5, 3, 7};
    return 30 + kAnsiOfPc[colour & 7] + ((colour & 8) ? 60 : 0);
}

std::string SgrOfAttribute(uint8_t attribute) {
    std::string sgr = "\x1b[0;";
    if (attribute & 0x80) sgr += "5;";
    sgr += std::to_string(SgrForeground(attribute & 0x0F));
    sgr += ";40m";
    return sgr;
}

void AnsiWriter::MoveTo(int row, int column) {
    if (row == row_ && column == column_) return;
    output_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
    row_ = row;
    column_ = column;
}

void AnsiWriter::SetAttribute(uint8_t attribute) {
    // Only the bits the terminal shows matter: the background is black whatever the cell says.
    const int shown = attribute & 0x8F;
    if (shown == attribute_) return;
    output_ += SgrOfAttribute(static_cast<uint8_t>(shown));
    attribute_ = shown;
}

void AnsiWriter::PutCell(std::string_view utf8) {
    output_ += utf8;
    if (column_ == kUnknown) return;
    // After the last column of the PC's screen a terminal may be waiting to wrap: position
    // afresh before the next cell.
    if (++column_ > 80) row_ = column_ = kUnknown;
}

void AnsiWriter::Forget() {
    row_ = column_ = attribute_ = kUnknown;
}

std::string AnsiWriter::Take() {
    std::string taken;
    taken.swap(output_);
    return taken;
}

TextGrid TextGridOf(const Frame& frame) {
    return frame.cells;
}

void TextScreenRenderer::Render(const TextGrid& grid, AnsiWriter& out) {
    for (int row = 0; row < VideoCard::kTextRows; ++row) {
        for (int column = 0; column < VideoCard::kTextColumns; ++column) {
            const int index = row * VideoCard::kTextColumns + column;
            const TextCell cell = grid[index];
            if (known_ && LooksAlike(cell, shown_[index])) continue;
            out.MoveTo(row + 1, column + 1);
            out.SetAttribute(cell.attribute);
            out.PutCell(Cp437AsUtf8(cell.character));
        }
    }
    shown_ = grid;
    known_ = true;
}

}  // namespace pc
