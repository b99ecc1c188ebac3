// A picture that the file dialog found but the loading cannot load: the file gone by the last
// "Y", a search or status call that fails, an open that is refused, a read that fails, each
// injected by strace into a real run at the picture's own calls. The error handler says why
// (a missing file, or the device's problem), and nothing is ever saved from a picture that was
// not loaded.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/program_directory.h"
#include "support/strace.h"

namespace {

namespace fs = std::filesystem;

struct LoadFault {
    const char* name;
    const char* calls;
    const char* action;
    const char* when;  // counting the dialog's own check first: a status call, an open, its fstat
    const char* message;
    int status;  // 2: back at the file dialog, the keys end; 1: the handler ended the program
};

const LoadFault kFaults[] = {
    // The file is gone for every call after the dialog's check.
    {"GoneBeforeTheLoad", "newfstatat", "error=ENOENT", "3+", "File(s) Not Found !", 2},
    // The search's status call fails, and so the file is not found where it was.
    {"StatusCallFails", "newfstatat", "error=ENOMEM", "4+", "File(s) Not Found !", 2},
    {"OpenRefused", "openat", "error=EACCES", "2", "Device I/O Problem !", 1},
    {"OpenTooManyFiles", "openat", "error=EMFILE", "2", "Device I/O Problem !", 1},
    {"ReadFails", "read", "error=EIO", "1", "Device I/O Problem !", 1},
};

void PrintTo(const LoadFault& fault, std::ostream* out) {
    *out << fault.name;
}

class LoadUnderFault : public ::testing::TestWithParam<LoadFault> {};

TEST_P(LoadUnderFault, GoesToTheErrorHandlerAndSavesNothing) {
    if (!test_support::StraceWorks())
        GTEST_SKIP() << "strace is not installed or may not trace here";
    const LoadFault& fault = GetParam();
    test_support::ProgramDirectory program;
    fs::copy_file(fs::path(test_support::BuiltProgram("QUELDAR_SOURCE_DIR")) / "samples/SHAPES.MAC",
                  program / "MINE.MAC");
    const auto run = test_support::RunProcess(
        "/usr/bin/strace",
        {"-f", "-qq", "-o", "/dev/null", "-P" + (program / "MINE.MAC").string(),
         std::string("-einject=") + fault.calls + ":" + fault.action + ":when=" + fault.when, "--",
         (program / "queldar").string()},
        program.dir().str(),
        {{"PC_DISPLAY", "scripted"},
         {"PC_DRIVE_C", program.dir().str()},
         {"COMSPEC", ""},
         {"ASAN_OPTIONS", test_support::OptionsWithoutLeakCheck()}},
        " hnmine.mac\nout.gif\nnyv\nq");
    EXPECT_EQ(run.status, fault.status) << run.err;
    EXPECT_NE(run.out.find(std::string("[beep]")), std::string::npos);
    EXPECT_NE(run.out.find(fault.message), std::string::npos)
        << run.out.substr(run.out.size() - std::min<size_t>(run.out.size(), 2000));
    EXPECT_FALSE(fs::exists(program / "out.gif")) << "a picture that was not loaded was saved";
    EXPECT_TRUE(fs::exists(program / "MINE.MAC"));
}

INSTANTIATE_TEST_SUITE_P(PicturesCalls, LoadUnderFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
