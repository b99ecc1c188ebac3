// `queldar` is a static program, which starts in about half the time of a dynamically linked
// one, and cannot load the display modules of the terminal's pictures and of the window. A run
// that uses them is handed over to the interactive program, the same converter linked
// dynamically, installed where the programs it runs are.
#pragma once

namespace queldar {

// Replaces this process with the interactive program, with the same arguments and
// environment. Returns only when it cannot be started, with the status to end with, after
// saying why on standard error.
int BecomeInteractiveProgram(char** argv);

}  // namespace queldar
