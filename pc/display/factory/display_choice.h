// Which display a run of the PC uses, and the displays that are built into every program. The
// terminal's pictures and the window come from modules that only a dynamically linked program
// can load; the scripted display (and none, its form without a transcript) needs nothing.
#pragma once

#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc {

// PC_DISPLAY; unset or empty, scripted when standard input is not a terminal and the terminal
// display otherwise.
std::string ChosenDisplayName();

// Whether the display of that name is built in: scripted or none.
bool IsBuiltInDisplay(const std::string& name);

// The built-in display of that name, else nullptr.
std::unique_ptr<Display> MakeBuiltInDisplay(const std::string& name);

}  // namespace pc
