// The interactive program: the PC as its environment variables set it up (drives, video card,
// screenshots), a display, and the converter's main flow on them until it ends. Returns the
// program's exit status; leaves the terminal as it found it whatever happens.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "pc/display/display.h"

namespace queldar {

// Makes the display the PC shows its screen on; nullptr with `problem` set when it cannot.
using DisplayMaker = std::function<std::unique_ptr<pc::Display>(std::string& problem)>;

int RunInteractiveProgram(const DisplayMaker& make_display);

}  // namespace queldar
