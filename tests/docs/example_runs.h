// Running the documentation's examples as printed: the directories a reader would stand in
// when typing them, the run, and what can be checked of a command that is not run.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace docs_test {

// Where a reader types an example.
enum class Where {
    // A program directory as cmake --install lays it out (queldar, command.com, SAMPLES, ...),
    // holding picture.mac, out/queldar (what tools/run lays out) and build/default (the build
    // under test); HOME is its home/, with pictures/ramps.mac and pictures/shapes.mac.
    kProgramDirectory,
    // The source tree's files, linked into a directory of their own, with build/default.
    kSourceTree,
};

class Scratch {
public:
    explicit Scratch(Where where);
    const std::filesystem::path& path() const { return dir_.path(); }
    std::filesystem::path home() const { return dir_ / "home"; }
    // The environment of a reader's shell there: HOME, PATH with the program directory first,
    // no PC settings and no display of their own.
    std::map<std::string, std::string> Environment() const;
    // Every file below it, symbolic links not followed: relative paths.
    std::vector<std::string> Files() const;

private:
    test_support::TempDir dir_;
};

// The source tree and the build under test.
std::filesystem::path SourceDirectory();
std::filesystem::path BuildDirectory();

// Runs the commands, one after another, in one bash that stops at the first that fails.
test_support::ProcessResult RunCommands(const std::vector<std::string>& commands,
                                        const Scratch& scratch, const std::string& keys);

// Whether a new file is a GIF or PNG that giflib or libpng reads whole; empty when it is,
// else what is wrong. Files of other kinds are "".
std::string ImageProblem(const std::filesystem::path& file);

// For a command that is not run: what is wrong with its syntax, or with the programs it
// starts (a program named by a path must be an executable file of the source tree, a bare
// name a program on PATH); empty when nothing is.
std::string CheckWithoutRunning(const std::string& command);

}  // namespace docs_test
