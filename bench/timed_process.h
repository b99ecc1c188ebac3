// Starting programs as whole processes and timing them by the wall clock, from just before the
// start to the moment the last end has been collected, as a user waits for them. A pipeline
// of several programs runs as a shell would run it, without the shell.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace bench {

struct TimedRun {
    bool started = false;
    int status = -1;  // exit status (of the first program that failed), or 128 + signal
    double seconds = 0;
    // The largest resident set of any one of the programs or of anything they started, in
    // KiB; 0 unless memory was being measured (MeasuringMemory).
    uint64_t peak_resident_kb = 0;
    std::string errors;  // what the programs wrote on standard error
};

// Variables to add to the environment; an empty value removes the variable.
using EnvironmentChanges = std::map<std::string, std::string>;

struct Command {
    std::filesystem::path program;
    std::vector<std::string> arguments;
};

// Runs `program` with `arguments` in `directory`, standard input from `input` (or /dev/null
// when empty), standard output discarded. The variables of the stand-in PC (PC_...) and
// COMSPEC are never passed on from this process: each run says what its PC is.
TimedRun RunTimed(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& directory, const EnvironmentChanges& changes,
                  const std::filesystem::path& input = {});

// Runs `commands` as one pipeline in `directory`, each one's standard output into the next
// one's standard input, the last one's into `output`; the first reads /dev/null.
TimedRun RunPipeline(const std::vector<Command>& commands, const std::filesystem::path& directory,
                     const std::filesystem::path& output);

// While one of these lives, every program is started through the small peak_memory program
// beside this benchmark, which reports its peak resident memory: a run to measure memory, not
// to time (the extra start costs about a millisecond).
class MeasuringMemory {
public:
    MeasuringMemory();
    ~MeasuringMemory();
    MeasuringMemory(const MeasuringMemory&) = delete;
    MeasuringMemory& operator=(const MeasuringMemory&) = delete;
};

// The median of the times (the mean of the middle two for an even count), 0 for none.
double MedianSeconds(std::vector<double> seconds);

}  // namespace bench
