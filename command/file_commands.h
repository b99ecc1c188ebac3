// The command processor's own commands on files: REN (RENAME) and DEL (ERASE).
#pragma once

#include <string>
#include <vector>

namespace pc::dos {
class Dos;
}

namespace command {

// REN OLD NEW: renames the file OLD to NEW within OLD's drive and directory. NEW is a bare
// name; an existing NEW, or a missing OLD, is refused with a message and nothing changes.
// Both commands return whether they did all they were asked.
bool RenameFile(pc::dos::Dos& dos, const std::vector<std::string>& arguments);

// DEL PATTERN: deletes every file that matches, or says that none does.
bool DeleteFiles(pc::dos::Dos& dos, const std::vector<std::string>& arguments);

}  // namespace command
