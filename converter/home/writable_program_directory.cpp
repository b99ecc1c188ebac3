/*
 * Tests write permission on a directory and, when it is refused, builds the predicate of a
 * sentence giving the system's reason and the remedy that fits the build's layout.
 */
#include "converter/home/writable_program_directory.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

namespace queldar::home {

std::string UnwritableProgramDirectory(const std::string& directory) {
    if (access(directory.c_str(), W_OK) == 0) return "";
    std::string reason = std::strerror(errno);
    // The reason stands in brackets mid-sentence, so "Permission denied" becomes "permission
    // denied".
    if (!reason.empty()) reason[0] = static_cast<char>(std::tolower(reason[0]));
    return "cannot write in its program directory " + directory + " (" + reason +
           "), where QUELDAR renames its encoder and keeps its work files. " +
#ifdef QUELDAR_SYSTEM_LAYOUT
           "Set QUELDAR_HOME to a directory you may write in, and it makes its program "
           "directory there.";
#else
           "Run it from a copy of the program directory that you may write in (tools/run lays "
           "one out where QUELDAR_HOME says).";
#endif
}

}  // namespace queldar::home
