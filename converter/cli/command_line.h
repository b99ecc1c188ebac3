// The program's command line: with arguments, queldar is a tool for the shell (--help,
// --version, convert); the interactive program takes none.
#pragma once

namespace queldar::cli {

constexpr int kUsageStatus = 2;

// argv[1] is the first argument; argc is at least 2.
int RunCommandLine(int argc, char** argv);

}  // namespace queldar::cli
