#include "docs/example_runs.h"

#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>

#include "support/image_reading.h"

namespace docs_test {
namespace {

namespace fs = std::filesystem;
using test_support::RunProcess;

void Install(const fs::path& prefix) {
    const auto installed = RunProcess("/bin/sh",
                                      {"-c", "cmake --install \"$0\" --prefix \"$1\" >/dev/null",
                                       BuildDirectory().string(), prefix.string()},
                                      "/", {}, "");
    if (installed.status != 0) throw std::runtime_error("cmake --install failed: " + installed.err);
}

void CopySample(const std::string& sample, const fs::path& to) {
    fs::create_directories(to.parent_path());
    fs::copy_file(SourceDirectory() / "samples" / sample, to);
}

std::vector<std::string> Words(const std::string& command) {
    std::vector<std::string> words;
    std::istringstream in(command);
    for (std::string word; in >> word;) {
        if (word.starts_with("#")) break;
        words.push_back(word);
    }
    return words;
}

bool IsAssignment(const std::string& word) {
    const size_t equals = word.find('=');
    return equals != std::string::npos && equals > 0 &&
           std::all_of(word.begin(), word.begin() + static_cast<long>(equals), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
           });
}

// The programs a command line starts: the first word of each simple command after its
// assignments, and the program that sudo or env start.
std::vector<std::string> ProgramsOf(const std::string& command) {
    std::vector<std::string> programs;
    bool at_start = true;
    for (const std::string& word : Words(command)) {
        if (word == "&&" || word == "||" || word == "|" || word == ";") {
            at_start = true;
            continue;
        }
        if (!at_start || IsAssignment(word) || word.starts_with("-")) continue;
        programs.push_back(word);
        at_start = word == "sudo" || word == "env";
    }
    return programs;
}

std::string ProgramProblem(const std::string& program) {
    if (program.find('/') == std::string::npos) {
        const auto found =
            RunProcess("/bin/bash", {"-c", "command -v \"$0\"", program}, "/", {}, "");
        return found.status == 0 ? "" : program + " is not installed";
    }
    const fs::path file = SourceDirectory() / program;
    if (!fs::is_regular_file(file) || access(file.c_str(), X_OK) != 0)
        return program + " is no program of the source tree";
    const auto bytes = test_support::ReadFile(file);
    const std::string text(bytes.begin(), bytes.end());
    if (!text.starts_with("#!/usr/bin/env bash") && !text.starts_with("#!/bin/bash")) return "";
    const auto syntax = RunProcess("/bin/bash", {"-n", file.string()}, "/", {}, "");
    return syntax.status == 0 ? "" : program + " does not parse: " + syntax.err;
}

}  // namespace

fs::path SourceDirectory() {
    return test_support::BuiltProgram("QUELDAR_SOURCE_DIR");
}

fs::path BuildDirectory() {
    return test_support::BuiltProgram("QUELDAR_BUILD_DIR");
}

Scratch::Scratch(Where where) {
    fs::create_directories(dir_ / "build");
    fs::create_directory_symlink(BuildDirectory(), dir_ / "build" / "default");
    fs::create_directories(home());
    if (where == Where::kSourceTree) {
        for (const auto& entry : fs::directory_iterator(SourceDirectory())) {
            const std::string name = entry.path().filename().string();
            if (name == ".git" || name == "build" || name == "out") continue;
            fs::create_symlink(entry.path(), dir_ / name);
        }
        return;
    }
    Install(dir_.path());
    Install(dir_ / "out" / "queldar");
    CopySample("SHAPES.MAC", dir_ / "picture.mac");
    CopySample("RAMPS.MAC", home() / "pictures" / "ramps.mac");
    CopySample("SHAPES.MAC", home() / "pictures" / "shapes.mac");
}

std::map<std::string, std::string> Scratch::Environment() const {
    const char* path = std::getenv("PATH");
    return {{"HOME", home().string()}, {"PATH", dir_.str() + ":" + (path ? path : "/usr/bin:/bin")},
            {"COMSPEC", ""},           {"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},   {"QUELDAR_HOME", ""},
            {"XDG_DATA_HOME", ""}};
}

std::vector<std::string> Scratch::Files() const {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir_.path()))
        if (entry.is_regular_file() && !entry.is_symlink())
            files.push_back(fs::relative(entry.path(), dir_.path()).string());
    std::sort(files.begin(), files.end());
    return files;
}

test_support::ProcessResult RunCommands(const std::vector<std::string>& commands,
                                        const Scratch& scratch, const std::string& keys) {
    std::string script;
    for (const std::string& command : commands) script += command + "\n";
    return RunProcess("/bin/bash", {"-e", "-c", script}, scratch.path().string(),
                      scratch.Environment(), keys, test_support::PcSettings::Dropped);
}

std::string ImageProblem(const fs::path& file) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".gif")
        return test_support::DecodeGif(file.string()).ok ? "" : "giflib cannot read it";
    if (extension != ".png") return "";
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) return "libpng cannot read it";
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return "libpng cannot read it whole";
    return "";
}

std::string CheckWithoutRunning(const std::string& command) {
    const auto syntax = RunProcess("/bin/bash", {"-n", "-c", command}, "/", {}, "");
    if (syntax.status != 0) return "does not parse: " + syntax.err;
    for (const std::string& program : ProgramsOf(command))
        if (const std::string problem = ProgramProblem(program); !problem.empty()) return problem;
    return "";
}

}  // namespace docs_test
