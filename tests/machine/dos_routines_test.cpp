// The converter's DOS routines: handles and their error codes, reads into far buffers, the
// search record, free space, the existence test and the current drive.
#include "converter/machine/dos_routines.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/headless_pc.h"

namespace {

namespace fs = std::filesystem;
using test_support::HeadlessPc;

class DosRoutinesTest : public ::testing::Test {
protected:
    queldar::DosRoutines& routines() { return machine.env().routines; }
    fs::path at(const std::string& name) { return machine.program_dir() / name; }
    HeadlessPc machine;
};

TEST_F(DosRoutinesTest, OpenAndCreateReturnAHandleOrAnErrorNeverBoth) {
    test_support::WriteFile(at("HERE.TXT"), std::string("here"));
    struct Case {
        const char* name;
        int16_t access;
        int16_t error;
    };
    const Case cases[] = {
        {"MISSING.TXT", 0, 2}, {"NODIR\\A.TXT", 0, 3}, {"here.txt", 0, 0}, {"here.txt", 2, 0}};
    for (const Case& c : cases) {
        int16_t handle = -7, error = -7;
        routines().OpenHandle(std::string(c.name) + '\0', c.access, 0, handle, error);
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(handle == 0, c.error != 0) << c.name;
        if (handle) routines().CloseHandle(handle);
    }
    fs::permissions(at("HERE.TXT"), fs::perms::owner_read | fs::perms::group_read);
    int16_t handle = -7, error = -7;
    routines().OpenHandle(std::string("HERE.TXT") + '\0', 2, 0, handle, error);
    EXPECT_EQ(error, 5);
    EXPECT_EQ(handle, 0);
    int16_t flag = 0;
    routines().FileExists(std::string("HERE.TXT") + '\0', flag);
    EXPECT_EQ(flag, -1) << "a read-only file exists";

    routines().CreateHandle(std::string("NODIR\\NEW.TXT") + '\0', 0, handle, error);
    EXPECT_EQ(error, 3);
    EXPECT_EQ(handle, 0);
    test_support::WriteFile(at("FULL.TXT"), std::string("something"));
    routines().CreateHandle(std::string("full.txt") + '\0', 0, handle, error);
    EXPECT_EQ(error, 0);
    EXPECT_NE(handle, 0);
    routines().CloseHandle(handle);
    EXPECT_EQ(fs::file_size(at("FULL.TXT")), 0u);
}

TEST_F(DosRoutinesTest, ReadingPastTheEndLeavesTheRestOfTheBuffer) {
    test_support::WriteFile(at("SHORT.BIN"), std::vector<uint8_t>(100, 0xAB));
    for (uint32_t i = 0; i < 640; ++i) machine.pc().memory.WriteLinear(0x20000 + i, 0x11);
    int16_t handle = 0, error = 0;
    routines().OpenHandle(std::string("SHORT.BIN") + '\0', 0, 0, handle, error);
    ASSERT_EQ(error, 0);
    routines().ReadFarBlock(handle, 640, 0x2000, 0);
    routines().CloseHandle(handle);
    for (uint32_t i = 0; i < 640; ++i)
        ASSERT_EQ(machine.pc().memory.ReadLinear(0x20000 + i), i < 100 ? 0xAB : 0x11) << i;
}

TEST_F(DosRoutinesTest, TheSearchRecordGivesTheSizeAndOutlivesAnEmptySearch) {
    test_support::WriteFile(at("BIG.MAC"), std::vector<uint8_t>(70000, 1));
    int16_t result = -7, low = 0, high = 0;
    routines().FindFirst(std::string("big.mac") + '\0', 0, result);
    EXPECT_EQ(result, 0);
    routines().FoundFileSize(low, high);
    EXPECT_EQ(low, 4464);
    EXPECT_EQ(high, 1);
    routines().FindFirst("", 0, result);
    EXPECT_EQ(result, -1);
    routines().FoundFileSize(low, high);
    EXPECT_EQ(low, 4464);
    routines().FindFirst(std::string("none.mac") + '\0', 0, result);
    EXPECT_NE(result, 0);
}

TEST_F(DosRoutinesTest, FreeSpaceOfADriveWithACapacity) {
    fs::create_directory(at("B"));
    machine.drives()['B'] = {at("B").string(), 40000ull * 4 * 512, true};
    int16_t sectors = 0, clusters = 0, bytes = 0;
    routines().DriveFreeSpace("b", sectors, clusters, bytes);
    EXPECT_EQ(sectors, 4);
    EXPECT_EQ(static_cast<uint16_t>(clusters), 40000);
    EXPECT_EQ(bytes, 512);
    routines().DriveFreeSpace("Q", sectors, clusters, bytes);
    EXPECT_EQ(static_cast<uint16_t>(sectors), 0xFFFF);
    try {
        routines().DriveFreeSpace("A", sectors, clusters, bytes);
        FAIL() << "an empty floppy drive was measured";
    } catch (const pc::NumberedError& error) {
        EXPECT_EQ(error.number(), 71);
    }
}

TEST_F(DosRoutinesTest, ExistenceCurrentDriveAndDac) {
    fs::create_directory(at("ADIR"));
    int16_t flag = -7;
    routines().FileExists(std::string("ADIR") + '\0', flag);
    EXPECT_EQ(flag, 0);
    routines().FileExists(std::string("A*.*") + '\0', flag);
    EXPECT_EQ(flag, 0);
    std::string drive = "X";
    routines().CurrentDriveLetter(drive);
    EXPECT_EQ(drive, "C");
    routines().SetDacColour(3, 10, 20, 30);
    int16_t red = 0, green = 0, blue = 0;
    routines().GetDacColour(3, red, green, blue);
    EXPECT_EQ(red, 10);
    EXPECT_EQ(green, 20);
    EXPECT_EQ(blue, 30);
}

}  // namespace
