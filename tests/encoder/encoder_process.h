// Runs the built encoder programs as the converter does: as separate processes, in a working
// directory of their own, with the stand-in PC's drive settings in their environment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace encoder_test {

using Bytes = std::vector<uint8_t>;
using Environment = std::vector<std::pair<std::string, std::string>>;
using TemporaryDirectory = test_support::TempDir;
using test_support::ReadFile;

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    test_support::WriteFile(path, bytes);
}

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not end normally
    std::string standard_output;
    std::string standard_error;
};

// The path of a built program from the environment CTest sets (QUELDAR_ZANDOKH, ...); empty
// when it is not set.
inline std::string ProgramFromEnvironment(const char* variable) {
    return test_support::BuiltProgram(variable);
}

// Starts `program` with `arguments` in `working_directory`. The child sees this process's
// environment without any PC_ setting, plus `environment`, and no standard input.
inline ProcessResult RunProgram(const std::string& program,
                                const std::filesystem::path& working_directory,
                                const Environment& environment,
                                const std::vector<std::string>& arguments = {}) {
    const std::map<std::string, std::string> settings(environment.begin(), environment.end());
    const test_support::ProcessResult ran =
        test_support::RunProcess(program, arguments, working_directory.string(), settings, "",
                                 test_support::PcSettings::Dropped);
    ProcessResult result;
    if (ran.status >= 0 && ran.status < 128) result.exit_code = ran.status;
    result.standard_output = ran.out;
    result.standard_error = ran.err;
    return result;
}

}  // namespace encoder_test
