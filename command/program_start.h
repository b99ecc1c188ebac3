// Starting a program: NAME runs NAME.COM, or else NAME.EXE, as DOS finds it (the current
// directory unless NAME holds a drive or path), and the command processor waits for it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace pc::dos {
class Dos;
}

namespace command {

// The exit status of a command that ran no program because there is none of that name, or
// that failed with a message of its own.
constexpr int kCommandFailed = 1;
// A program ended by signal N: 128 + N, as a shell tells it.
constexpr int kSignalledBase = 128;

// Runs the program with the rest of the line's words as its arguments and waits for it.
// Returns its exit status (kCommandFailed when it could not be started), or nothing when
// there is no such program.
std::optional<int> StartProgram(pc::dos::Dos& dos, const std::string& name,
                                const std::vector<std::string>& arguments);

}  // namespace command
