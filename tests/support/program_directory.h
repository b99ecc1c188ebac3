// A program directory laid out as the install lays it out, from the programs just built:
// queldar, zandokh.ovl, zandokd.ovl and command.com in a directory of its own; with the modules
// beside them (pictures, window, archives) for the tests that need them.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/process.h"
#include "support/temp_dir.h"

namespace test_support {

enum class DisplayModules { Without, With };  // the archive module comes with them

class ProgramDirectory {
public:
    explicit ProgramDirectory(DisplayModules modules = DisplayModules::Without) {
        namespace fs = std::filesystem;
        const std::pair<const char*, const char*> programs[] = {{"QUELDAR_PROGRAM", "queldar"},
                                                                {"QUELDAR_ZANDOKH", "zandokh.ovl"},
                                                                {"QUELDAR_ZANDOKD", "zandokd.ovl"},
                                                                {"QUELDAR_COMMAND", "command.com"}};
        for (const auto& [variable, name] : programs) {
            const std::string built = BuiltProgram(variable);
            if (built.empty()) throw std::runtime_error(std::string(variable) + " is not set");
            fs::copy_file(built, dir_ / name);
        }
        if (modules == DisplayModules::Without) return;
        for (const char* variable :
             {"QUELDAR_PICTURES_MODULE", "QUELDAR_WINDOW_MODULE", "QUELDAR_ARCHIVES_MODULE"}) {
            const std::string built = BuiltProgram(variable);
            if (!built.empty()) fs::copy_file(built, dir_ / fs::path(built).filename());
        }
    }
    const TempDir& dir() const { return dir_; }
    std::filesystem::path operator/(const std::string& name) const { return dir_ / name; }

    // Runs queldar in `directory` (the program directory by default) with drive C mapped to
    // the program directory, no transcript, and the keys on standard input.
    ProcessResult Run(const std::string& keys, std::map<std::string, std::string> environment = {},
                      std::string directory = "") const {
        environment.emplace("PC_DISPLAY", "none");
        environment.emplace("PC_DRIVE_C", dir_.str());
        environment.emplace("COMSPEC", "");
        return RunProcess((dir_ / "queldar").string(), {},
                          directory.empty() ? dir_.str() : directory, environment, keys);
    }

private:
    TempDir dir_;
};

}  // namespace test_support
