// A graphics mode's picture as terminal output, encoded by libchafa: sixel, kitty or iTerm2
// images, or Unicode block symbols in colour.
#pragma once

#include <string>

#include "pc/display/terminal/graphics_probe.h"
#include "pc/display/terminal/picture_layout.h"
#include "pc/display/terminal/terminal_session.h"

namespace pc {

struct Frame;

class PictureEncoder {
public:
    PictureEncoder();
    ~PictureEncoder();
    PictureEncoder(const PictureEncoder&) = delete;
    PictureEncoder& operator=(const PictureEncoder&) = delete;

    // What the environment variables (TERM, TERM_PROGRAM, ...) say the terminal speaks.
    bool EnvironmentSays(GraphicsProtocol protocol) const;

    // The frame's picture, in its shown colours, filling `box`; the output starts with the
    // cursor move to the box and leaves colours and cursor position unknown.
    std::string Encode(const Frame& frame, const PictureBox& box, const TerminalSize& size,
                       GraphicsProtocol protocol);

private:
    struct Chafa;
    Chafa* chafa_;
};

}  // namespace pc
