// The user's program directory made from an installed tree: what it holds, when it is copied
// again, and that links put into it are replaced rather than written through.
#include "converter/home/program_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using queldar::home::InstalledFiles;
using queldar::home::MakeProgramDirectory;
using queldar::home::Outcome;
using queldar::home::ProgramDirectoryError;
using test_support::ReadFile;
using test_support::TempDir;
using test_support::WriteFile;

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// An installed tree with small stand-ins for the programs and two samples.
class InstalledTree : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"command.com", "zandokh.ovl", "zandokd.ovl"})
            Install(programs() / name, std::string("program ") + name);
        Install(samples() / "RAMPS.MAC", "ramps");
        Install(samples() / "SHAPES.MAC", "shapes");
    }
    fs::path programs() const { return install_ / "libexec"; }
    fs::path samples() const { return install_ / "samples"; }
    InstalledFiles installed(const std::string& version = "1.0") const {
        return {programs().string(), samples().string(), version};
    }
    fs::path home() const { return user_ / "data" / "queldar"; }
    static void Install(const fs::path& path, const std::string& text) {
        WriteFile(path, text);
        fs::permissions(path, fs::perms::owner_read | fs::perms::owner_exec);  // read-only
    }
    static void Reinstall(const fs::path& path, const std::string& text) {
        fs::remove(path);
        Install(path, text);
    }

    TempDir install_;
    TempDir user_;
};

TEST_F(InstalledTree, MakesTheDirectoryWithItsParentsAndCopiesEveryFile) {
    EXPECT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Made);
    for (const char* name : {"command.com", "zandokh.ovl", "zandokd.ovl"}) {
        EXPECT_EQ(ReadFile(home() / name), Bytes(std::string("program ") + name));
        const fs::perms perms = fs::status(home() / name).permissions();
        EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none) << name;
        // A copy the user may rename and replace, unlike the read-only original.
        EXPECT_NE(perms & fs::perms::owner_write, fs::perms::none) << name;
    }
    EXPECT_EQ(ReadFile(home() / "SAMPLES" / "RAMPS.MAC"), Bytes("ramps"));
    EXPECT_EQ(ReadFile(home() / "SAMPLES" / "SHAPES.MAC"), Bytes("shapes"));
    // The parents it made are the user's alone.
    EXPECT_EQ(fs::status(user_ / "data").permissions(), fs::perms::owner_all);
}

TEST_F(InstalledTree, CopiesAgainOnlyWhenTheInstallChanges) {
    ASSERT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Made);
    WriteFile(home() / "out.gif", "the user's picture");
    EXPECT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Unchanged);

    EXPECT_EQ(MakeProgramDirectory(installed("1.1"), home().string()), Outcome::Refreshed);
    EXPECT_EQ(MakeProgramDirectory(installed("1.1"), home().string()), Outcome::Unchanged);

    // A new build under the same version number.
    Reinstall(programs() / "zandokh.ovl", "a newer encoder");
    EXPECT_EQ(MakeProgramDirectory(installed("1.1"), home().string()), Outcome::Refreshed);
    EXPECT_EQ(ReadFile(home() / "zandokh.ovl"), Bytes("a newer encoder"));
    EXPECT_EQ(ReadFile(home() / "out.gif"), Bytes("the user's picture"));
}

TEST_F(InstalledTree, PutsBackAnEncoderThatACutShortSaveLeftRenamed) {
    ASSERT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Made);
    fs::rename(home() / "zandokh.ovl", home() / "zandokh.exe");
    EXPECT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Refreshed);
    EXPECT_EQ(ReadFile(home() / "zandokh.ovl"), Bytes("program zandokh.ovl"));
}

TEST_F(InstalledTree, ReplacesLinksInsteadOfWritingThroughThem) {
    TempDir elsewhere;
    WriteFile(elsewhere / "victim", "untouched");
    fs::create_directories(home());
    fs::create_symlink(elsewhere / "victim", home() / "command.com");
    const std::string temporary = ".new-zandokd.ovl." + std::to_string(getpid());
    fs::create_symlink(elsewhere / "victim", home() / temporary);  // a planted temporary
    fs::create_symlink(elsewhere / "victim", home() / queldar::home::kStampName);

    EXPECT_EQ(MakeProgramDirectory(installed(), home().string()), Outcome::Made);
    EXPECT_EQ(ReadFile(elsewhere / "victim"), Bytes("untouched"));
    EXPECT_FALSE(fs::is_symlink(home() / "command.com"));
    EXPECT_EQ(ReadFile(home() / "command.com"), Bytes("program command.com"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(home() / temporary)));
}

TEST_F(InstalledTree, RefusesASamplesLinkToAnotherDirectory) {
    TempDir elsewhere;
    fs::create_directories(home());
    fs::create_directory_symlink(elsewhere.path(), home() / "SAMPLES");
    EXPECT_THROW(MakeProgramDirectory(installed(), home().string()), ProgramDirectoryError);
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    // Not marked as made: the next start tries again.
    EXPECT_FALSE(fs::exists(home() / queldar::home::kStampName));
}

TEST_F(InstalledTree, SaysWhichInstalledFileIsMissing) {
    fs::remove(programs() / "zandokd.ovl");
    try {
        MakeProgramDirectory(installed(), home().string());
        FAIL() << "no error for a missing program";
    } catch (const ProgramDirectoryError& error) {
        EXPECT_NE(std::string(error.what()).find("zandokd.ovl"), std::string::npos) << error.what();
    }
}

}  // namespace
