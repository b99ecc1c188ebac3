// The display the PC uses, as PC_DISPLAY chooses: terminal, scripted, window or none (the
// scripted display without its transcript). Unset, it is scripted when standard input is
// not a terminal and the terminal display otherwise.
#pragma once

#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc {

// Returns nullptr with `problem` set when the chosen display cannot run (an unknown name,
// the terminal display without a terminal). When a display stands in for one not built yet
// (window), a note says so on standard error.
std::unique_ptr<Display> MakeDisplayFromEnvironment(std::string& problem);

}  // namespace pc
