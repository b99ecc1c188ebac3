// The interactive converter writes in its program directory: it renames its encoder there for
// each save and keeps its work files there. One it may not write in is named at the start, with
// what to do, rather than failing at the first save with an error number.
#pragma once

#include <string>

namespace queldar::home {

// Empty when the converter may write in `directory`; otherwise what to tell the user.
std::string UnwritableProgramDirectory(const std::string& directory);

}  // namespace queldar::home
