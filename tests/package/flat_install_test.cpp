// cmake --install in the flat layout, as tools/run uses it: the PC's program disk with the
// modules beside the converter, and a conversion of a sample with the installed
// programs.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "support/gif_checks.h"
#include "support/process.h"

namespace {

namespace fs = std::filesystem;
using test_support::DirectoryNames;
using test_support::RunProcess;
using test_support::TempDir;

TEST(FlatInstall, LaysOutTheProgramDiskAndConvertsFromIt) {
    TempDir prefix;
    const std::string build = std::getenv("QUELDAR_BUILD_DIR");
    const auto installed =
        RunProcess("/bin/sh", {"-c", "cmake --install \"$0\" --prefix \"$1\"", build, prefix.str()},
                   build, {}, "");
    ASSERT_EQ(installed.status, 0) << installed.err;

    // Whole lists are compared, so an extra file fails the test just as a missing one does.
    EXPECT_EQ(DirectoryNames(prefix.path()),
              (std::vector<std::string>{"SAMPLES", "command.com", "queldar", "queldar-archives.so",
                                        "queldar-pictures.so", "queldar-window.so", "zandokd.ovl",
                                        "zandokh.ovl"}));
    for (const char* program : {"command.com", "queldar", "zandokd.ovl", "zandokh.ovl"})
        EXPECT_EQ(access((prefix / program).c_str(), X_OK), 0) << program;
    const fs::path samples = fs::path(std::getenv("QUELDAR_SOURCE_DIR")) / "samples";
    // The expected names come from the source tree, so a new .MAC sample needs no change here,
    // while any other file there must stay out of the install.
    std::vector<std::string> expected_samples = DirectoryNames(samples);
    std::erase_if(expected_samples,
                  [](const std::string& name) { return !name.ends_with(".MAC"); });
    EXPECT_EQ(DirectoryNames(prefix / "SAMPLES"), expected_samples);

    TempDir screenshots;
    const auto run = RunProcess((prefix / "queldar").string(), {}, prefix.str(),
                                {{"PC_DISPLAY", "none"},
                                 {"PC_DRIVE_C", prefix.str()},
                                 {"COMSPEC", ""},
                                 {"PC_SCREENSHOT", screenshots.str()}},
                                " hysamples\\\ncletters.mac\nout.gif\nnyv\nq");
    ASSERT_EQ(run.status, 0) << run.err;
    test_support::ExpectGifOfView(prefix / "out.gif", screenshots.path(), test_support::kViews[0]);
}

}  // namespace
