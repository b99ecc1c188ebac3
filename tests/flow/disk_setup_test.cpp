// The disk set-up: the question, the check order, and the measured free space at and just
// below each minimum.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless_pc.h"

namespace {

namespace fs = std::filesystem;
using queldar::FlowPoint;
using test_support::HeadlessPc;
using test_support::RunEnd;

// Sums the exact sizes of the regular files below the root; directories add nothing. The tests add
// this to the free space they want, because a drive's capacity must also cover the files already
// on it: 368640 free needs a capacity of 368640 plus this sum. Call it after the program files are
// installed, or the sum comes out too small.
uint64_t BytesUnder(const fs::path& root) {
    uint64_t total = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) total += entry.file_size();
    return total;
}

// Runs to the file dialog start, or to the end after an error message.
RunEnd RunSetUp(HeadlessPc& machine, const std::vector<std::string>& keys) {
    // A passing set-up stops here, before the spare space queued below is read. A failing one
    // shows its message, takes that space as the key it waits for, and returns Ended, so the
    // result alone tells the two apart.
    machine.observer().stop_at = FlowPoint::FileDialogStart;
    machine.Keys(keys);
    machine.Key(" ");  // the key after an error message
    return machine.Run();
}

// The leading space goes to a key wait that comes before the question. The next four keys are
// refused with one beep each, and "h" is taken, hence four beeps for six keys.
TEST(DiskSetUp, OnlyHAndDInEitherCaseAreTaken) {
    HeadlessPc machine;
    machine.InstallProgramFiles(machine.program_dir().path());
    ASSERT_EQ(RunSetUp(machine, {" ", "\r", "\x1b", "x", test_support::FunctionKey(35), "h"}),
              RunEnd::Stopped);
    EXPECT_EQ(machine.beeps(), 4);
    EXPECT_TRUE(machine.Centred(12, "[H]ard Disk or [D]ual Floppy", 15));
    EXPECT_EQ(machine.flow().state().DiskMode, 0);
    EXPECT_EQ(machine.flow().state().DataDriveLetter, "C");
}

// Free space equal to the minimum is enough: the check may refuse only what is below 368640. The
// measured value is compared exactly, which a float allows for whole numbers of this size.
TEST(DiskSetUp, HardDiskFreeSpaceExactlyAtTheMinimumPasses) {
    HeadlessPc machine;
    machine.InstallProgramFiles(machine.program_dir().path());
    machine.drives()['C'].capacity_bytes = 368640 + BytesUnder(machine.program_dir().path());
    ASSERT_EQ(RunSetUp(machine, {" ", "H"}), RunEnd::Stopped);
    EXPECT_EQ(machine.flow().state().MeasuredFreeSpace, 368640.0f);
}

// Taken as a signed 16-bit word, 40,000 would be 40000 - 65536 = -25536, and the product would be
// negative and fail the minimum. Unsigned, 40000 * 4 * 512 gives 81920000, which a float holds
// exactly since it is 625 * 2^17.
TEST(DiskSetUp, TheCountsAreMultipliedUnsigned) {
    HeadlessPc machine;
    machine.InstallProgramFiles(machine.program_dir().path());
    // 40,000 free clusters of 4 sectors of 512 bytes: the cluster count is negative as a
    // signed word.
    machine.drives()['C'].capacity_bytes = 81920000 + BytesUnder(machine.program_dir().path());
    ASSERT_EQ(RunSetUp(machine, {" ", "H"}), RunEnd::Stopped);
    EXPECT_EQ(machine.flow().state().MeasuredFreeSpace, 81920000.0f);
}

// One sector less than the minimum: 368640 - 512 = 368128, the figure the message must show.
TEST(DiskSetUp, HardDiskOneSectorBelowTheMinimumIsError104) {
    HeadlessPc machine;
    machine.InstallProgramFiles(machine.program_dir().path());
    machine.drives()['C'].capacity_bytes = 368128 + BytesUnder(machine.program_dir().path());
    ASSERT_EQ(RunSetUp(machine, {" ", "H"}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "HARD DISK has 368128 free bytes.  368640 required.", 14))
        << machine.Text(12);
    EXPECT_TRUE(machine.Centred(15, "Press any key to continue.", 15));
    EXPECT_EQ(machine.exit_status(), 1);  // ended by the error handler
}

// The files are on the drive, but in a subdirectory that is not the working one, so the check must
// look in the current directory alone and not search below it.
TEST(DiskSetUp, HardDiskWithoutTheEncoderInTheCurrentDirectoryIs105) {
    HeadlessPc machine;
    fs::create_directory(machine.program_dir() / "OTHER");
    machine.InstallProgramFiles(machine.program_dir() / "OTHER");
    ASSERT_EQ(RunSetUp(machine, {" ", "h"}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "ZANDOKH.OVL is missing.", 14)) << machine.Text(12);
}

// Two subdirectories stand for the disks in drives A and B, with the working directory on A.
// Neither drive has a set capacity, so a test that wants a space error must give one. The disks
// start empty; each test installs what it needs.
class DualFloppy : public ::testing::Test {
protected:
    DualFloppy() {
        fs::create_directory(machine.program_dir() / "A");
        fs::create_directory(machine.program_dir() / "B");
        machine.drives()['A'] = {(machine.program_dir() / "A").string(), std::nullopt, true};
        machine.drives()['B'] = {(machine.program_dir() / "B").string(), std::nullopt, true};
        machine.SetWorkingDirectory((machine.program_dir() / "A").string());
    }
    HeadlessPc machine;
};

// The space after "d" answers the prompt about the disks. DataDriveLetter ends as "A" although the
// data disk is in B, so after the checks it must not be read as the place of the data disk.
TEST_F(DualFloppy, ChecksPassWithBothDisksAndTheProgramFiles) {
    machine.InstallProgramFiles(machine.program_dir() / "A");
    ASSERT_EQ(RunSetUp(machine, {" ", "d", " "}), RunEnd::Stopped);
    EXPECT_EQ(machine.flow().state().DiskMode, 1);
    EXPECT_EQ(machine.flow().state().DataDriveLetter, "A");
}

TEST_F(DualFloppy, TheDiskPromptsCoverTheQuestion) {
    machine.InstallProgramFiles(machine.program_dir() / "A");
    machine.Keys({" ", "D"});
    // Waits one and two take the space and the "D"; the third is the disk prompt. No stop point is
    // set, so only the throw makes Run return Stopped, and a prompt that never came would fail the
    // test. The first prompt line has 28 characters, as many as the question it covers on row 12.
    machine.display().OnKeyWait([&](pc::Pc&) {
        if (machine.display().key_waits() != 3) return;
        EXPECT_TRUE(machine.Centred(12, "DATA DISK must be in Drive B", 14));
        EXPECT_TRUE(machine.Centred(13, "Keep PROGRAM DISK in Drive A", 14));
        EXPECT_EQ(machine.Row(15).substr(25, 27), "Press any key to continue. ");
        EXPECT_EQ(machine.Colour(15, 26), 15);
        throw test_support::Stopped{};
    });
    EXPECT_EQ(machine.Run(), RunEnd::Stopped);
}

// Both files are absent here, so the message shows which check comes first.
TEST_F(DualFloppy, EncoderMissingIs102EvenWhenTheCommandProcessorIsMissingToo) {
    ASSERT_EQ(RunSetUp(machine, {" ", "d", " "}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "PROGRAM DISK file ZANDOKD.OVL is missing.", 14))
        << machine.Text(12);
}

TEST_F(DualFloppy, CommandProcessorMissingIs109) {
    test_support::WriteFile(machine.program_dir() / "A" / "ZANDOKD.OVL", std::string("x"));
    ASSERT_EQ(RunSetUp(machine, {" ", "d", " "}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "COMMAND.COM must be in Drive A.", 14)) << machine.Text(12);
}

TEST_F(DualFloppy, EmptyDriveBIsNotReady) {
    machine.drives().erase('B');
    machine.InstallProgramFiles(machine.program_dir() / "A");
    ASSERT_EQ(RunSetUp(machine, {" ", "d", " "}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "Drive B is not ready.", 14)) << machine.Text(12);
}

TEST_F(DualFloppy, FullDataDiskAndSmallProgramDisk) {
    machine.InstallProgramFiles(machine.program_dir() / "A");
    machine.drives()['B'].capacity_bytes = 0;
    ASSERT_EQ(RunSetUp(machine, {" ", "d", " "}), RunEnd::Ended);
    EXPECT_TRUE(machine.Centred(12, "DATA DISK has 0 free bytes.  184320 required.", 14))
        << machine.Text(12);

    // A fresh machine is needed because the first run has ended. Drive B has exactly 184320 bytes
    // and passes, so the error can come only from A, which has 184320 - 512 = 183808 free.
    HeadlessPc second;
    fs::create_directory(second.program_dir() / "A");
    fs::create_directory(second.program_dir() / "B");
    second.InstallProgramFiles(second.program_dir() / "A");
    second.drives()['A'] = {(second.program_dir() / "A").string(),
                            184320 - 512 + BytesUnder(second.program_dir() / "A"), true};
    second.drives()['B'] = {(second.program_dir() / "B").string(), 184320, true};
    second.SetWorkingDirectory((second.program_dir() / "A").string());
    ASSERT_EQ(RunSetUp(second, {" ", "d", " "}), RunEnd::Ended);
    EXPECT_TRUE(second.Centred(12, "PROGRAM DISK has 183808 free bytes.  184320 required.", 14))
        << second.Text(12);
}

}  // namespace
