// Runs the built encoder programs as the converter does: as separate processes, in a working
// directory of their own, with the stand-in PC's drive settings in their environment.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace encoder_test {

using Bytes = std::vector<uint8_t>;
using Environment = std::vector<std::pair<std::string, std::string>>;

struct ProcessResult {
    int exit_code = -1;  // -1 when the program did not end normally
    std::string standard_output;
    std::string standard_error;
};

// The path of a built program from the environment CTest sets (QUELDAR_ZANDOKH, ...); empty
// when it is not set.
std::string ProgramFromEnvironment(const char* variable);

// Starts `program` with `arguments` in `working_directory`. The child sees this process's
// environment without any PC_ setting, plus `environment`. A program that has not ended after
// 60 seconds is killed and counts as not ended normally.
ProcessResult RunProgram(const std::string& program, const std::filesystem::path& working_directory,
                         const Environment& environment,
                         const std::vector<std::string>& arguments = {});

// A fresh directory under the system's temporary directory, removed with everything in it.
class TemporaryDirectory {
public:
    TemporaryDirectory();
    ~TemporaryDirectory();
    TemporaryDirectory(const TemporaryDirectory&) = delete;
    TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void WriteFile(const std::filesystem::path& path, const Bytes& bytes);
Bytes ReadFile(const std::filesystem::path& path);

}  // namespace encoder_test
