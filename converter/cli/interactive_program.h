// `queldar` without arguments is the interactive program. That program loads display modules
// and so needs the dynamic loader; the command line does not, and starts faster as a program
// of its own. The interactive one is installed where the programs it runs are.
#pragma once

namespace queldar::cli {

// Replaces this process with the interactive program, with the same arguments and
// environment. Returns only when it cannot be started, with the status to end with, after
// saying why on standard error.
int BecomeInteractiveProgram(char** argv);

}  // namespace queldar::cli
