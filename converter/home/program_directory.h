// A program directory of the user's own, made from an installed QUELDAR: the DOS program needs
// its program files in its current directory and renames its encoder there during a save, so
// it cannot run in a read-only install tree.
#pragma once

#include <string>

#include "converter/home/home_error.h"

namespace queldar::home {

// Where an installed QUELDAR keeps what a program directory is made of.
struct InstalledFiles {
    std::string programs;  // holds command.com, zandokh.ovl and zandokd.ovl
    std::string samples;   // the sample pictures, copied into SAMPLES
    std::string version;   // part of the stamp: a new version refreshes the directory
};

enum class Outcome {
    Unchanged,  // the directory was up to date
    Made,       // there was no program directory: it is new
    Refreshed,  // the installed files changed (or a program file was missing): copied again
};

// Makes `directory` (and its missing parents) or brings it up to date with `installed`.
// Files are written to a new name and renamed into place, never through a link.
// Throws ProgramDirectoryError saying what failed.
Outcome MakeProgramDirectory(const InstalledFiles& installed, const std::string& directory);

// The name of the stamp file in a program directory.
inline constexpr const char* kStampName = ".queldar-installed";

}  // namespace queldar::home
