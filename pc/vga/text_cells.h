// The 80 x 25 text cells of the B800 buffer: a character and an attribute byte each.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <type_traits>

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

    void Clear() { FillRun(cells_.data(), kCount, TextCell{}); }
    // Cells first .. first + count - 1 of `row` (0-based) set to `cell`.
    void Fill(int row, int first, int count, TextCell cell) {
        if (row < 0 || row >= kRows || first < 0 || count < 0 || first + count > kColumns)
            throw std::out_of_range("text cells");
        FillRun(cells_.data() + row * kColumns + first, count, cell);
    }
    TextCell at(int row, int column) const { return cells_.at(row * kColumns + column); }
    TextCell& at(int row, int column) { return cells_.at(row * kColumns + column); }

    // Rows top+1 .. bottom (0-based) move up one row and row bottom is left blank.
    void ScrollUp(int top, int bottom) {
        if (top < 0 || bottom >= kRows || top > bottom) throw std::out_of_range("text rows");
        const auto first = cells_.begin() + top * kColumns;
        const auto last = cells_.begin() + (bottom + 1) * kColumns;
        std::copy(first + kColumns, last, first);
        FillRun(&*(last - kColumns), kColumns, TextCell{});
    }

    // Every cell, row after row.
    const std::array<TextCell, kCount>& all() const { return cells_; }

    // B800:offset, two bytes per cell, character first; 0 beyond the last cell.
    uint8_t Byte(uint16_t offset) const {
        const int index = offset / 2;
        if (index >= kCount) return 0;
        return offset % 2 ? cells_[index].attribute : cells_[index].character;
    }

private:
    // `count` cells from `first` on set to `cell` in doubling block copies: a screen in a
    // dozen copies rather than 2,000 stores of two bytes (screens are cleared at every step).
    static void FillRun(TextCell* first, int count, TextCell cell) {
        static_assert(std::is_trivially_copyable_v<TextCell>);
        if (count <= 0) return;
        first[0] = cell;
        for (int filled = 1; filled < count;) {
            const int copied = std::min(filled, count - filled);
            std::memcpy(first + filled, first, static_cast<size_t>(copied) * sizeof(TextCell));
            filled += copied;
        }
    }

    std::array<TextCell, kCount> cells_{};
};

}  // namespace pc
