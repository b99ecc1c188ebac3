// The encoder's files on the PC's drives: where each build reads and writes, and what it
// leaves behind when the input is missing, the disk fills up or the input is not pixels. In
// every case it shows nothing and returns 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "code_stream.h"
#include "encoder_fixture.h"
#include "gif_framing.h"

namespace encoder_test {
namespace {

namespace fs = std::filesystem;

class WorkFilesTest : public EncoderFixture {};

TEST_F(WorkFilesTest, DualFloppyBuildReadsDriveBAndWritesTheCurrentDirectory) {
    const Bytes input = RandomPixels(192 * 200, 31);
    const Bytes expected = EncodeOnHardDisk(input);
    // A different temp.raw in the current directory must not be the one read.
    WriteFile(work() / "temp.raw", {0, 0, 0});
    fs::remove(output());
    WriteFile(drive_b() / "temp.raw", input);

    ExpectSilent(RunProgram(dual_floppy_, work(), {{"PC_DRIVE_B", drive_b().string()}}));

    ASSERT_TRUE(fs::exists(output()));
    EXPECT_TRUE(ReadFile(output()) == expected);
    EXPECT_FALSE(fs::exists(drive_b() / "temp.lzw"));
    const DecodedGif decoded = DecodeStream(ReadFile(output()), input.size());
    ASSERT_TRUE(decoded.pixels.has_value()) << decoded.error;
    EXPECT_TRUE(*decoded.pixels == input);
}

TEST_F(WorkFilesTest, HardDiskBuildReadsTheCurrentDirectoryEvenWithDriveB) {
    WriteFile(drive_b() / "temp.raw", {5});
    WriteFile(work() / "temp.raw", {0, 0, 0});
    ExpectSilent(RunProgram(hard_disk_, work(), {{"PC_DRIVE_B", drive_b().string()}}));
    EXPECT_EQ(ReadFile(output()), (Bytes{0x10, 0xC8, 0x08}));
}

TEST_F(WorkFilesTest, CommandTailIsIgnored) {
    WriteFile(work() / "temp.raw", {5});
    ExpectSilent(RunProgram(hard_disk_, work(), {}, {"/?", "other.raw"}));
    EXPECT_EQ(ReadFile(output()), (Bytes{0xB0, 0x44}));
}

// Nothing to encode, or nowhere to read it from: no temp.lzw, no message, return code 0.
TEST_F(WorkFilesTest, MissingInputLeavesNoCodeStream) {
    struct Case {
        const char* name;
        bool dual_floppy;
        Environment environment;
    };
    const std::vector<Case> cases = {
        {"no temp.raw", false, {}},
        {"no temp.raw on drive B:", true, {{"PC_DRIVE_B", drive_b().string()}}},
        {"no disk in drive B:", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSilent(RunProgram(c.dual_floppy ? dual_floppy_ : hard_disk_, work(), c.environment));
        EXPECT_FALSE(fs::exists(output()));
    }
}

TEST_F(WorkFilesTest, NoDriveHoldingTheCurrentDirectoryEndsQuietly) {
    WriteFile(work() / "temp.raw", {5});
    ExpectSilent(RunProgram(hard_disk_, work(), {{"PC_DRIVE_C", drive_b().string()}}));
    EXPECT_FALSE(fs::exists(output()));
}

// A full disk makes a write come up short: the stream so far is useless, and temp.lzw is left
// empty so that the converter reports the full disk instead of saving a cut-off picture.
TEST_F(WorkFilesTest, ShortWriteLeavesCodeStreamEmpty) {
    const Bytes input = RandomPixels(288 * 360, 41);
    const Bytes stream = EncodeOnHardDisk(input);
    ASSERT_GT(stream.size(), 3 * 1021u);
    fs::remove(output());

    struct Case {
        const char* name;
        uintmax_t room_bytes;  // capacity left for temp.lzw beside temp.raw
        bool complete;
    };
    const std::vector<Case> cases = {
        {"no room at all", 0, false},
        {"the first piece does not fit", 1000, false},
        {"the third piece does not fit", 2 * 1021 + 500, false},
        {"the last piece is one byte short", stream.size() - 1, false},
        {"exactly the room needed", stream.size(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Environment drive_d = {
            {"PC_DRIVE_D", work().string()},
            {"PC_DRIVE_D_SIZE", std::to_string(input.size() + c.room_bytes)}};
        ExpectSilent(RunProgram(hard_disk_, work(), drive_d));
        ASSERT_TRUE(fs::exists(output()));
        if (c.complete) {
            EXPECT_TRUE(ReadFile(output()) == stream);
        } else {
            EXPECT_EQ(fs::file_size(output()), 0u);
        }
        fs::remove(output());
    }
}

// Colour indexes above 15 never come from the converter; such an input is not encoded into
// a stream that would decode to other colours.
TEST_F(WorkFilesTest, ByteAboveFifteenLeavesCodeStreamEmpty) {
    // Also far into the input, once whole pieces of the stream have been written out.
    Bytes late = RandomPixels(40000, 3);
    late[39001] = 16;
    for (const Bytes& input : {Bytes{16}, Bytes{1, 2, 3, 200, 4}, late}) {
        WriteFile(work() / "temp.raw", input);
        ExpectSilent(RunProgram(hard_disk_, work(), {}));
        ASSERT_TRUE(fs::exists(output()));
        EXPECT_EQ(fs::file_size(output()), 0u);
        fs::remove(output());
    }
}

TEST_F(WorkFilesTest, ExistingCodeStreamIsReplaced) {
    WriteFile(output(), Bytes(5000, 0xAA));
    EXPECT_EQ(EncodeOnHardDisk({5}), (Bytes{0xB0, 0x44}));
}

}  // namespace
}  // namespace encoder_test
