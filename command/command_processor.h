// One command line: REN/RENAME, DEL/ERASE, or the name of a program to start.
#pragma once

#include <string_view>

namespace pc::dos {
class Dos;
}

namespace command {

// Returns the command's exit status: 0 when it did what it was asked, the program's own
// status for a program, program_start.h's statuses otherwise.
int RunLine(pc::dos::Dos& dos, std::string_view line);

}  // namespace command
