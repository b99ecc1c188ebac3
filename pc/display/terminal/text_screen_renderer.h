// The PC's 80 x 25 text screen drawn at the terminal's top-left. It remembers what the
// terminal shows and writes only the cells that changed since; its output goes through an
// AnsiWriter, which writes cursor moves and colours only when they differ from what the
// terminal already has.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "pc/frame.h"

namespace pc {

// The SGR foreground code of PC colour c (0 .. 15): the PC numbers blue as bit 0 and red as
// bit 2, ANSI the other way round; colours 8 .. 15 are the bright ones.
int SgrForeground(int colour);

// The full SGR sequence of a text cell's attribute: foreground bits 0..3, blink bit 7, on
// the black background always, so that a light terminal theme never shows through.
std::string SgrOfAttribute(uint8_t attribute);

class AnsiWriter {
public:
    // Rows and columns 1-based, as the terminal counts them.
    void MoveTo(int row, int column);
    void SetAttribute(uint8_t attribute);
    // One character cell's worth of UTF-8 at the cursor; the cursor moves one column right.
    void PutCell(std::string_view utf8);
    void Append(std::string_view raw) { output_ += raw; }
    // Someone else wrote to the terminal: cursor and colours in force are unknown.
    void Forget();

    std::string Take();

private:
    static constexpr int kUnknown = -1;
    std::string output_;
    int row_ = kUnknown;
    int column_ = kUnknown;
    int attribute_ = kUnknown;
};

using TextGrid = std::array<TextCell, VideoCard::kTextColumns * VideoCard::kTextRows>;

TextGrid TextGridOf(const Frame& frame);

class TextScreenRenderer {
public:
    // The terminal shows something else (it was cleared, or a picture was on it): the next
    // Render writes every cell.
    void Invalidate() { known_ = false; }
    // Appends to `out` what brings the terminal from what it shows to `grid`.
    void Render(const TextGrid& grid, AnsiWriter& out);

private:
    TextGrid shown_{};
    bool known_ = false;
};

}  // namespace pc
