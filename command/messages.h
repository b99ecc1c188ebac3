// What the command processor says: one short line on standard output per message, written
// with plain write calls (the converter shows it on the PC's screen).
#pragma once

#include <string_view>

namespace pc::dos {
class Dos;
}

namespace command {

void Say(std::string_view text);

// The message for a critical disk error met while working on `name` (its drive, or the
// current drive, is the one named).
void SayDiskError(const pc::dos::Dos& dos, int number, std::string_view name);

}  // namespace command
