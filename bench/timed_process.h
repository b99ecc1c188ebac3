// Starting a program as a whole process and timing it by the wall clock, from just before the
// start to the moment its end has been collected, as a user waits for it.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct TimedRun {
    bool started = false;
    int status = -1;  // exit status, or 128 + signal
    double seconds = 0;
    std::string errors;  // what the program wrote on standard error
};

// Variables to add to the environment; an empty value removes the variable.
using EnvironmentChanges = std::map<std::string, std::string>;

// Runs `program` with `arguments` in `directory`, standard input from `input` (or /dev/null
// when empty), standard output discarded. The variables of the stand-in PC (PC_...) and
// COMSPEC are never passed on from this process: each run says what its PC is.
TimedRun RunTimed(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& directory, const EnvironmentChanges& changes,
                  const std::filesystem::path& input = {});

// The median of the times (the mean of the middle two for an even count), 0 for none.
double MedianSeconds(std::vector<double> seconds);

}  // namespace bench
