#include "converter/home/user_program_directory.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace queldar::home {
namespace {

std::string Variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

}  // namespace

std::string UserProgramDirectory() {
    if (std::string home = Variable("QUELDAR_HOME"); !home.empty()) return home;
    // Relative data homes are to be ignored, as the base directory convention says.
    if (std::string data = Variable("XDG_DATA_HOME"); !data.empty() && data[0] == '/')
        return data + "/queldar";
    std::string home = Variable("HOME");
    if (home.empty()) {
        if (const passwd* user = getpwuid(getuid()); user && user->pw_dir) home = user->pw_dir;
    }
    if (home.empty()) return "";
    return home + "/.local/share/queldar";
}

}  // namespace queldar::home
