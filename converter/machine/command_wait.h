// Waiting for a command that runs as a process of its own, in its own process group: what it
// prints is shown as it comes, and the wait ends when the process does, whatever else still
// holds its output open. When a save is interrupted (a signal, or the break key that `keys`
// reports), a command still running 2 s later is sent SIGTERM, its whole group, and SIGKILL
// 2 s after that, so that a command that hangs can never keep the program from ending.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string_view>

namespace queldar {

// The keyboard while a command runs: a descriptor readable when keys may have come (-1 when
// the display cannot tell), and whether the keys held the break key.
struct BreakKeys {
    int descriptor = -1;
    std::function<bool()> typed;
};

struct CommandEnd {
    bool waited = false;  // false: the process could not be waited for
    int status = 0;       // as waitpid gives it
};

CommandEnd WaitForCommand(pid_t child, int output_fd,
                          const std::function<void(std::string_view)>& show, const BreakKeys& keys);

}  // namespace queldar
