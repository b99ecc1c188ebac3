// The interactive program: the PC as its environment variables set it up (drives, video card,
// screenshots, display), and the converter's main flow on it until it ends. Returns the
// program's exit status; leaves the terminal as it found it whatever happens.
#pragma once

namespace queldar {

int RunInteractiveProgram();

}  // namespace queldar
