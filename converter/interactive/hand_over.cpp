#include "converter/interactive/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "pc/program_file.h"

namespace queldar {
namespace {

// As a shell ends when it cannot run a command.
constexpr int kCannotStartStatus = 127;

// Where the interactive program is, seen from this one (QUELDAR_INTERACTIVE_FROM_COMMAND_LINE
// is set by the install layout: beside it, or in the programs' own directory).
std::string InteractiveProgramPath() {
    const std::string directory = pc::RunningProgramDirectory();
    return directory.empty() ? "" : directory + QUELDAR_INTERACTIVE_FROM_COMMAND_LINE;
}

}  // namespace

int BecomeInteractiveProgram(char** argv) {
    const std::string program = InteractiveProgramPath();
    if (program.empty()) {
        std::fprintf(stderr, "queldar: cannot find where this program is installed.\n");
        return kCannotStartStatus;
    }
    execv(program.c_str(), argv);
    std::fprintf(stderr, "queldar: cannot start the interactive program %s: %s\n", program.c_str(),
                 std::strerror(errno));
    return kCannotStartStatus;
}

}  // namespace queldar
