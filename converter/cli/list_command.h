// `queldar list FILE...`: what is inside each file, recursively, without writing anything: a
// table for people, or with --json one JSON object per line for scripts.
#pragma once

namespace queldar::cli {

// The arguments after "list". Returns 0 when every file could be read whole, 1 otherwise, 2
// for a wrong command line.
int RunList(int argc, char** argv);

}  // namespace queldar::cli
