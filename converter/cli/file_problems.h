// A host failure said the way the command line reports it: short, lower case, no errno name.
#pragma once

#include <string>

namespace queldar::cli {

std::string ProblemOf(int error_number);

}  // namespace queldar::cli
