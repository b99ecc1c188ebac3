// One command line: REN/RENAME, DEL/ERASE, or the name of a program to start.
#pragma once

#include <string_view>

namespace pc::dos {
class Dos;
}

namespace command {

void RunLine(pc::dos::Dos& dos, std::string_view line);

}  // namespace command
