// QUELDAR: converts black-and-white MacPaint pictures into GIF files. With arguments it is a
// tool for the shell (`queldar convert`, --help, --version) that needs no PC at all; without
// them it is the interactive program on the stand-in PC, whose settings (drives, video card,
// display, screenshots) come from environment variables.

#include "converter/cli/command_line.h"
#include "converter/interactive/interactive_run.h"

int main(int argc, char** argv) {
    if (argc > 1) return queldar::cli::RunCommandLine(argc, argv);
    return queldar::RunInteractiveProgram();
}
