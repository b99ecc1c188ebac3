// QUELDAR: converts black-and-white MacPaint pictures into GIF files. With arguments it is a
// tool for the shell (`queldar convert`, --help, --version) that needs no PC at all; without
// them it is the interactive program on the stand-in PC, whose settings (drives, video card,
// display, screenshots) come from environment variables.

#include <string>

#include "converter/cli/command_line.h"
#include "converter/interactive/hand_over.h"
#include "converter/interactive/interactive_run.h"
#include "pc/display/factory/display_choice.h"

int main(int argc, char** argv) {
    if (argc > 1) return queldar::cli::RunCommandLine(argc, argv);
#ifdef QUELDAR_SYSTEM_LAYOUT
    // A system-wide install runs in the user's own program directory, whose place may take the
    // password database: only a dynamically linked program reaches every name service.
    return queldar::BecomeInteractiveProgram(argv);
#else
    const std::string display = pc::ChosenDisplayName();
    if (!pc::IsBuiltInDisplay(display)) return queldar::BecomeInteractiveProgram(argv);
    return queldar::RunInteractiveProgram(
        [&](std::string&) { return pc::MakeBuiltInDisplay(display); });
#endif
}
