// Starting a program: NAME runs NAME.COM, or else NAME.EXE, as DOS finds it (the current
// directory unless NAME holds a drive or path), and the command processor waits for it.
#pragma once

#include <string>
#include <vector>

namespace pc::dos {
class Dos;
}

namespace command {

enum class Started { kYes, kNoSuchProgram };

// Runs the program with the rest of the line's words as its arguments, and waits for it.
Started StartProgram(pc::dos::Dos& dos, const std::string& name,
                     const std::vector<std::string>& arguments);

}  // namespace command
