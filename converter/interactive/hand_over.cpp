#include "converter/interactive/hand_over.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

namespace queldar {
namespace {

// As a shell ends when it cannot run a command.
constexpr int kCannotStartStatus = 127;

// Where the interactive program is, seen from this one (QUELDAR_INTERACTIVE_FROM_COMMAND_LINE
// is set by the install layout: beside it, or in the programs' own directory).
std::string InteractiveProgramPath() {
    char self[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return "";
    const std::string path(self, static_cast<size_t>(length));
    return path.substr(0, path.rfind('/') + 1) + QUELDAR_INTERACTIVE_FROM_COMMAND_LINE;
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
