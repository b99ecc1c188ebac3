// The display the PC uses, as PC_DISPLAY chooses: terminal, scripted, window or none (the
// scripted display without its transcript). Unset, it is scripted when standard input is
// not a terminal and the terminal display otherwise.
#pragma once

#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc {

// Returns nullptr with `problem` set when the chosen display cannot run (an unknown name,
// the terminal display without a terminal, the window without a graphical display or
// without its module).
std::unique_ptr<Display> MakeDisplayFromEnvironment(std::string& problem);

}  // namespace pc
