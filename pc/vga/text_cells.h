// The 80 x 25 text cells of the B800 buffer: a character and an attribute byte each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace pc {

struct TextCell {
    uint8_t character = ' ';
    uint8_t attribute = 0x07;  // bits 0..3 foreground, 4..6 background, 7 blink
    friend bool operator==(const TextCell&, const TextCell&) = default;
};

class TextCells {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kCount = kColumns * kRows;

    void Clear() { cells_.fill(TextCell{}); }
    // Cells first .. first + count - 1 of `row` (0-based) set to `cell`.
    void Fill(int row, int first, int count, TextCell cell) {
        if (row < 0 || row >= kRows || first < 0 || count < 0 || first + count > kColumns)
            throw std::out_of_range("text cells");
        std::fill_n(cells_.begin() + row * kColumns + first, count, cell);
    }
    TextCell at(int row, int column) const { return cells_.at(row * kColumns + column); }
    TextCell& at(int row, int column) { return cells_.at(row * kColumns + column); }

    // Rows top+1 .. bottom (0-based) move up one row and row bottom is left blank.
    void ScrollUp(int top, int bottom) {
        if (top < 0 || bottom >= kRows || top > bottom) throw std::out_of_range("text rows");
        const auto first = cells_.begin() + top * kColumns;
        const auto last = cells_.begin() + (bottom + 1) * kColumns;
        std::copy(first + kColumns, last, first);
        std::fill(last - kColumns, last, TextCell{});
    }

    // B800:offset, two bytes per cell, character first; 0 beyond the last cell.
    uint8_t Byte(uint16_t offset) const {
        const int index = offset / 2;
        if (index >= kCount) return 0;
        return offset % 2 ? cells_[index].attribute : cells_[index].character;
    }

private:
    std::array<TextCell, kCount> cells_{};
};

}  // namespace pc
