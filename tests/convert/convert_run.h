// Running `queldar convert` as a process, and the pictures the convert tests feed it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace convert_test {

namespace fs = std::filesystem;

inline test_support::ProcessResult RunQueldar(const std::vector<std::string>& arguments,
                                              const fs::path& directory,
                                              const std::string& input = "") {
    return test_support::RunProcess(test_support::BuiltProgram("QUELDAR_PROGRAM"), arguments,
                                    directory.string(), {}, input,
                                    test_support::PcSettings::Dropped);
}

inline fs::path SampleDirectory() {
    return fs::path(test_support::BuiltProgram("QUELDAR_SOURCE_DIR")) / "samples";
}

inline std::vector<uint8_t> Sample(const std::string& name) {
    return test_support::ReadFile(SampleDirectory() / name);
}

}  // namespace convert_test
