// Where a graphics mode's picture goes on the terminal, and where its text cells go over it.
// The picture takes the largest 4:3 box within columns 1 .. 80 and rows 1 .. 24, so that it
// never reaches the last row and never scrolls the screen; every mode fills the box, as the
// PC's monitor shows 640 x 350 and 320 x 200 at 4:3 too.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/display/terminal/terminal_session.h"

namespace pc {

struct Frame;

struct PictureBox {
    int top = 1, left = 1;  // terminal cell of the top-left corner, 1-based
    int rows = 24, columns = 64;
    friend bool operator==(const PictureBox&, const PictureBox&) = default;
};

PictureBox LargestPictureBox(const TerminalSize& size);

struct OverlayCell {
    int row = 1, column = 1;  // terminal cell, 1-based
    uint8_t character = ' ';
    uint8_t attribute = 0x07;
    friend bool operator==(const OverlayCell&, const OverlayCell&) = default;
};

// A row of a graphics mode's text, from its first to its last non-blank cell (0-based).
struct TextRun {
    int row = 0;
    int first = 0, last = 0;
};
std::vector<TextRun> TextRuns(const Frame& frame);

// The text of the frame's graphics mode, row by row: each row's text from its first to its
// last non-blank cell, starting in the terminal cell under the first one's pixel centre and
// running on whole (moved left where it would pass column 80).
std::vector<OverlayCell> TextOverPicture(const Frame& frame, const PictureBox& box);

}  // namespace pc
