// The pixels a graphics mode's picture is handed to the encoder in: exactly the box's cells
// in the terminal's pixels, so that the encoder never resamples. Where the terminal has the
// pixels, the screen is shown at the largest whole scale of the monitor's 4:3 size, by
// nearest neighbour (the uneven scales of 640 x 350 and 320 x 200 repeat rows or columns
// unevenly, never blending), in the top-left of a black canvas; where it has fewer, the
// screen is shrunk to the box by averaging.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "pc/display/terminal/picture_layout.h"
#include "pc/display/terminal/terminal_session.h"

namespace pc {

struct Frame;

struct PictureCanvas {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;  // row after row, 4 bytes a pixel
};

// The smallest box of whole cells holding the frame's screen at the largest whole scale of
// its 4:3 size that fits in columns 1 .. 80 and rows 1 .. 24; nothing when not even scale 1
// fits (then LargestPictureBox).
std::optional<PictureBox> WholeScaleBox(const Frame& frame, const TerminalSize& size);

// The box for the frame's picture: WholeScaleBox when it has one, else LargestPictureBox.
PictureBox PictureBoxFor(const Frame& frame, const TerminalSize& size);

// The frame's picture in the box's pixels (cells of `size`). Text cells that the terminal
// prints over the picture are left out, in colour 0.
PictureCanvas MakeCanvas(const Frame& frame, const PictureBox& box, const TerminalSize& size);

// The same at the mode's own size, for block symbols, which have no pixels to match.
PictureCanvas ShownScreen(const Frame& frame);

}  // namespace pc
