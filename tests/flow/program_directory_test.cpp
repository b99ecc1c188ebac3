// The program directory at start-up: one converter at a time in it, and an encoder that a
// save left under its runnable name gets its stored name back.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "converter/machine/directory_lock.h"
#include "support/headless_pc.h"

namespace {

namespace fs = std::filesystem;
using queldar::FlowPoint;
using test_support::HeadlessPc;
using test_support::RunEnd;

TEST(ProgramDirectory, AnEncoderLeftUnderItsRunnableNameIsRenamedBack) {
    HeadlessPc machine;
    const fs::path dir = machine.program_dir().path();
    machine.InstallProgramFiles(dir);
    fs::rename(dir / "zandokh.ovl", dir / "zandokh.exe");
    fs::rename(dir / "zandokd.ovl", dir / "zandokd.exe");
    machine.Keys({" ", "h"});
    machine.observer().stop_at = FlowPoint::FileDialogStart;
    ASSERT_EQ(machine.Run(), RunEnd::Stopped) << machine.Text(12);
    EXPECT_EQ(test_support::DirectoryNames(dir),
              (std::vector<std::string>{"command.com", "zandokd.ovl", "zandokh.ovl"}));
}

TEST(ProgramDirectory, BothNamesPresentAreLeftAsTheyAre) {
    HeadlessPc machine;
    const fs::path dir = machine.program_dir().path();
    machine.InstallProgramFiles(dir);
    test_support::WriteFile(dir / "zandokh.exe", std::string("another program"));
    machine.observer().stop_at = FlowPoint::DiskSetUp;
    ASSERT_EQ(machine.Run(), RunEnd::Stopped);
    EXPECT_TRUE(fs::exists(dir / "zandokh.exe"));
    EXPECT_TRUE(fs::exists(dir / "zandokh.ovl"));
}

// Another converter holds the directory (its lock is the kernel's, taken here as it would
// take it): this one says so, ends with status 1 and touches nothing of the other's save.
TEST(ProgramDirectory, ASecondConverterInTheDirectorySaysSoAndEnds) {
    HeadlessPc machine;
    const fs::path dir = machine.program_dir().path();
    machine.InstallProgramFiles(dir);
    fs::rename(dir / "zandokh.ovl", dir / "zandokh.exe");  // the other one is saving
    queldar::DirectoryLock other;
    ASSERT_TRUE(other.Take(dir.string()));
    machine.Keys({" "});
    ASSERT_EQ(machine.Run(), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "QUELDAR is already running in this directory.", 14))
        << machine.Text(12);
    EXPECT_EQ(machine.exit_status(), 1);
    EXPECT_TRUE(fs::exists(dir / "zandokh.exe"));
    EXPECT_FALSE(fs::exists(dir / "zandokh.ovl"));
}

TEST(DirectoryLock, IsHeldUntilItsHolderEnds) {
    test_support::TempDir dir;
    auto first = std::make_unique<queldar::DirectoryLock>();
    queldar::DirectoryLock second;
    EXPECT_TRUE(first->Take(dir.str()));
    EXPECT_FALSE(second.Take(dir.str()));
    // A process that dies lets go: a child takes it, then ends without a word.
    first.reset();
    const pid_t child = fork();
    if (child == 0) {
        queldar::DirectoryLock held;
        _exit(held.Take(dir.str()) ? 0 : 1);  // the lock goes with the process
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(second.Take(dir.str()));
}

}  // namespace
