// A host failure said the way the command line reports it: short, lower case, no errno name.
#pragma once

#include <sys/types.h>

#include <string>

namespace queldar::cli {

std::string ProblemOf(int error_number);

// What a file of this kind is when it is not a regular file ("is a directory", "is a FIFO,
// not a file"); empty for a regular file.
std::string KindProblem(mode_t mode);

}  // namespace queldar::cli
