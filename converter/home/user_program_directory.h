// Where the interactive program runs when QUELDAR is installed system-wide: a program
// directory of the user's own, made from the installed files. In the flat program-directory
// layout the converter already runs in its program directory and nothing here happens.
#pragma once

#include <string>

namespace queldar::home {

// $QUELDAR_HOME, else $XDG_DATA_HOME/queldar, else ~/.local/share/queldar; empty when the
// environment names no home at all.
std::string UserProgramDirectory();

// In the system layout: makes or refreshes the user's program directory, says so on standard
// error the first time, makes it the current directory and its command.com the default
// COMSPEC. Returns false with `problem` set when that cannot be done.
bool EnterUserProgramDirectory(std::string& problem);

}  // namespace queldar::home
