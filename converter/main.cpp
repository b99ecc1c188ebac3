// QUELDAR: converts black-and-white MacPaint pictures into GIF files. With arguments it is a
// tool for the shell (`queldar convert`, --help, --version) that needs no PC at all; without
// them it becomes the interactive program, which runs on the stand-in PC.

#include "converter/cli/command_line.h"
#include "converter/cli/interactive_program.h"

int main(int argc, char** argv) {
    if (argc > 1) return queldar::cli::RunCommandLine(argc, argv);
    return queldar::cli::BecomeInteractiveProgram(argv);
}
