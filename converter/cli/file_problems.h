// A host failure said the way the command line reports it: short, lower case, no errno name.
#pragma once

#include <string>

#include "converter/archive/host_file.h"

namespace queldar::cli {

std::string ProblemOf(int error_number);

// What a file of this kind is when it is not a regular file, as the host files say it.
using archive::KindProblem;

}  // namespace queldar::cli
