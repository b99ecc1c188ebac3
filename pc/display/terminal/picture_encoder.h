// A graphics mode's picture as terminal output: sixel, kitty or iTerm2 images, or Unicode
// block symbols in colour. The encoder (libchafa) lives in a module of its own, loaded the
// first time a picture is shown.
#pragma once

#include <memory>
#include <string>

#include "pc/display/terminal/graphics_probe.h"
#include "pc/display/terminal/picture_layout.h"
#include "pc/display/terminal/terminal_session.h"

namespace pc {

struct Frame;

// It comes from a module, whose C++ runtime is not the program's: none of its calls throws.
class PictureEncoder {
public:
    virtual ~PictureEncoder() = default;

    // What the environment variables (TERM, TERM_PROGRAM, ...) say the terminal speaks.
    virtual bool EnvironmentSays(GraphicsProtocol protocol) const noexcept = 0;

    // The frame's picture, in its shown colours, filling `box`; the output starts with the
    // cursor move to the box and leaves colours and cursor position unknown.
    virtual std::string Encode(const Frame& frame, const PictureBox& box, const TerminalSize& size,
                               GraphicsProtocol protocol) noexcept = 0;
};

// Loads the encoder's module; nullptr with `problem` set when it cannot.
std::unique_ptr<PictureEncoder> LoadPictureEncoder(std::string& problem);

}  // namespace pc

// The module's entry.
extern "C" pc::PictureEncoder* queldar_make_picture_encoder() noexcept;
