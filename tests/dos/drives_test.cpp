// Drive letters: the settings, the current drive, letters without a drive, and floppy
// drives without a disk, which are not ready wherever DOS meets them.
#include <filesystem>

#include "tests/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace pc::dos;

TEST_F(DosFixture, TheCurrentDriveHasTheLongestRootHoldingTheWorkingDirectory) {
    std::filesystem::create_directories(disk / "work/sub");
    dos = MakeDos({{'D', Mapping(disk.str())}, {'E', Mapping((disk / "work").string())}},
                  (disk / "work/sub").string());
    EXPECT_EQ(dos->current_drive_letter(), 'E');
    EXPECT_EQ(dos->CurrentDirectory(4), "SUB");
    EXPECT_EQ(dos->CurrentDirectory(3), "");  // other drives start at their root

    // A tie goes to the lowest letter.
    dos = MakeDos({{'F', Mapping(disk.str())}, {'E', Mapping(disk.str())}}, disk.str());
    EXPECT_EQ(dos->current_drive_letter(), 'E');

    // Without PC_DRIVE_C, C: is the host's root and holds every directory.
    dos = MakeDos({{'D', Mapping((disk / "work").string())}}, disk.str());
    EXPECT_EQ(dos->current_drive_letter(), 'C');
}

TEST_F(DosFixture, NoDriveHoldingTheWorkingDirectoryIsAProblem) {
    std::filesystem::create_directories(disk / "c");
    std::filesystem::create_directories(disk / "elsewhere");
    std::string problem;
    Dos refused({{'C', Mapping((disk / "c").string())}}, (disk / "elsewhere").string(), problem);
    EXPECT_NE(problem.find((disk / "elsewhere").string()), std::string::npos) << problem;
}

TEST_F(DosFixture, LettersWithoutADirectoryAreNoDrives) {
    EXPECT_TRUE(dos->DriveExists(0));  // A: and B: are floppy drives, even when empty
    EXPECT_TRUE(dos->DriveExists(1));
    EXPECT_TRUE(dos->DriveExists(2));
    EXPECT_FALSE(dos->DriveExists(3));
    EXPECT_FALSE(dos->DriveExists(25));
    uint16_t handle = 0;
    EXPECT_EQ(dos->Open("Q:\\X.MAC", kRead, handle), kPathNotFound);
    EXPECT_EQ(dos->Create("q:x.mac", 0, handle), kPathNotFound);
    EXPECT_EQ(dos->FindFirst("Q:*.*", 0), kPathNotFound);
    EXPECT_EQ(dos->Delete("Q:X"), kPathNotFound);
    EXPECT_EQ(dos->GetFreeSpace(17).sectors_per_cluster, 0xFFFF);
    EXPECT_EQ(dos->GetFreeSpace(27).sectors_per_cluster, 0xFFFF);
    EXPECT_EQ(dos->CurrentDirectory(16), "");
}

TEST_F(DosFixture, EmptyFloppyDrivesAreNotReady) {
    // And so is a drive whose directory is missing, like a drive without its disk.
    dos = MakeDos({{'C', Mapping(disk.str())}, {'D', Mapping((disk / "absent").string())}},
                  disk.str());
    for (const std::string drive : {"A:", "b:", "D:"}) {
        uint16_t handle = 0;
        const int number = drive[0] == 'D' ? 4 : (drive[0] == 'A' ? 1 : 2);
        EXPECT_EQ(RaisedNumber([&] { dos->Open(drive + "X.MAC", kRead, handle); }), 71) << drive;
        EXPECT_EQ(RaisedNumber([&] { dos->Create(drive + "TEMP.RAW", 0, handle); }), 71);
        EXPECT_EQ(RaisedNumber([&] { dos->FindFirst(drive + "*.*", 0); }), 71);
        EXPECT_EQ(RaisedNumber([&] { dos->GetFreeSpace(number); }), 71);
        EXPECT_EQ(RaisedNumber([&] { dos->Delete(drive + "TEMP.RAW"); }), 71);
        EXPECT_EQ(RaisedNumber([&] { dos->Rename(drive + "A", drive + "B"); }), 71);
        EXPECT_EQ(RaisedNumber([&] { dos->HostPathOfFile(drive + "ZANDOKD.OVL"); }), 71);
    }
}

TEST(DosSettings, DrivesAndCapacitiesFromTheEnvironment) {
    std::map<std::string, std::string> settings = {
        {"PC_DRIVE_B", "/data"}, {"PC_DRIVE_B_SIZE", "368640"}, {"PC_DRIVE_D", ""}};
    const auto lookup = [&](const char* name) -> const char* {
        const auto found = settings.find(name);
        return found == settings.end() ? nullptr : found->second.c_str();
    };
    std::string problem;
    auto drives = Dos::DrivesFromEnvironment(lookup, problem);
    ASSERT_TRUE(drives) << problem;
    ASSERT_EQ(drives->size(), 1u);  // an empty setting counts as none
    EXPECT_EQ(drives->at('B').host_root, "/data");
    EXPECT_EQ(drives->at('B').capacity_bytes, 368640u);

    settings["PC_DRIVE_B_SIZE"] = "360k";
    EXPECT_FALSE(Dos::DrivesFromEnvironment(lookup, problem));
    EXPECT_NE(problem.find("PC_DRIVE_B_SIZE"), std::string::npos);

    settings["PC_DRIVE_B_SIZE"] = "1000";
    settings["PC_DRIVE_E_SIZE"] = "1000";
    problem.clear();
    EXPECT_FALSE(Dos::DrivesFromEnvironment(lookup, problem));
    EXPECT_NE(problem.find("PC_DRIVE_E"), std::string::npos);
}

}  // namespace
}  // namespace dos_test
