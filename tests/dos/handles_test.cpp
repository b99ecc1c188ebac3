// File handles on real files: the error codes DOS gives, reads at the end of a file, access
// modes, read-only files, and the host's own refusals: permissions (5), a read-only file
// system (70) and a full file system (a short write).
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "pc/dos/host_errors.h"
#include "tests/dos/dos_fixture.h"

namespace dos_test {
namespace {

using namespace pc::dos;

// Runs `work` in a child process (so that it may change its user or its mounts) and returns
// the child's exit status.
template <typename Work>
int InChild(Work work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        int status = 100;
        try {
            status = work();
        } catch (...) {
            status = 101;
        }
        _exit(status);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

constexpr int kCannotArrange = 77;

// In a mount namespace of the child's own, so nothing outside it ever sees the mount.
bool PrivateMounts() {
    return unshare(CLONE_NEWNS) == 0 &&
           mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

TEST_F(DosFixture, MissingFilesAndPaths) {
    Put("file.txt", "x");
    uint16_t handle = 77;
    EXPECT_EQ(dos->Open("NOPE.TXT", kRead, handle), kFileNotFound);
    EXPECT_EQ(handle, 0);
    EXPECT_EQ(dos->Open("NODIR\\X.TXT", kRead, handle), kPathNotFound);
    EXPECT_EQ(dos->Create("NODIR\\X.TXT", 0, handle), kPathNotFound);
    EXPECT_EQ(dos->Open("FILE.TXT\\X", kRead, handle), kPathNotFound);
    EXPECT_EQ(dos->Delete("NOPE.TXT"), kFileNotFound);
    EXPECT_EQ(dos->Delete("NODIR\\NOPE.TXT"), kPathNotFound);
}

TEST_F(DosFixture, CreateEmptiesAnExistingFile) {
    Put("out.gif", "12345");
    uint16_t handle = 0;
    ASSERT_EQ(dos->Create("OUT.GIF", 0, handle), kOk);
    EXPECT_GE(handle, 5);
    EXPECT_EQ(std::filesystem::file_size(disk / "out.gif"), 0u);
    EXPECT_EQ(dos->Close(handle), kOk);
}

TEST_F(DosFixture, AReadAtTheEndOfAFileComesUpShortAndLeavesTheRest) {
    Put("small.mac", std::string(100, 'p'));
    uint16_t handle = 0;
    ASSERT_EQ(dos->Open("SMALL.MAC", kRead, handle), kOk);
    std::vector<char> buffer(640, 'k');
    uint16_t got = 0;
    ASSERT_EQ(dos->Read(handle, buffer.data(), 640, got), kOk);
    EXPECT_EQ(got, 100);
    EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 100), std::string(100, 'p'));
    EXPECT_EQ(std::string(buffer.begin() + 100, buffer.end()), std::string(540, 'k'));
    ASSERT_EQ(dos->Read(handle, buffer.data(), 640, got), kOk);
    EXPECT_EQ(got, 0);
    dos->Close(handle);
}

TEST_F(DosFixture, AccessModesAndHandles) {
    Put("data.raw", "abcdef");
    uint16_t reader = 0, writer = 0;
    ASSERT_EQ(dos->Open("DATA.RAW", 4 * 16 + kRead, reader), kOk);  // share "deny none"
    ASSERT_EQ(dos->Open("DATA.RAW", kWrite, writer), kOk);
    char byte = 0;
    uint16_t count = 0;
    EXPECT_EQ(dos->Write(reader, "x", 1, count), kAccessDenied);
    EXPECT_EQ(dos->Read(writer, &byte, 1, count), kAccessDenied);
    EXPECT_EQ(dos->Open("DATA.RAW", 3, reader), kInvalidAccess);
    EXPECT_EQ(dos->Close(writer), kOk);
    EXPECT_EQ(dos->Close(writer), kInvalidHandle);
    EXPECT_EQ(dos->Read(0, &byte, 1, count), kInvalidHandle);
    EXPECT_EQ(dos->Read(999, &byte, 1, count), kInvalidHandle);

    // Writing nothing cuts the file off where it stands, as DOS does.
    uint16_t both = 0;
    ASSERT_EQ(dos->Open("DATA.RAW", kReadWrite, both), kOk);
    char two[2];
    ASSERT_EQ(dos->Read(both, two, 2, count), kOk);
    ASSERT_EQ(dos->Write(both, two, 0, count), kOk);
    dos->Close(both);
    EXPECT_EQ(Text("data.raw"), "ab");
}

TEST_F(DosFixture, AProgramHasFifteenFileHandles) {
    Put("one.txt", "1");
    std::vector<uint16_t> handles;
    uint16_t handle = 0;
    while (dos->Open("ONE.TXT", kRead, handle) == kOk) handles.push_back(handle);
    EXPECT_EQ(dos->Open("ONE.TXT", kRead, handle), kTooManyOpenFiles);
    EXPECT_EQ(handles.size(), 15u);
    dos->Close(handles[3]);
    EXPECT_EQ(dos->Create("TWO.TXT", 0, handle), kOk);
    EXPECT_EQ(handle, handles[3]);
}

TEST_F(DosFixture, FilesThatNobodyMayWriteAreReadOnly) {
    Put("locked.gif", "keep me");
    std::filesystem::permissions(disk / "locked.gif", std::filesystem::perms(0444));
    uint16_t handle = 0;
    EXPECT_EQ(ReadThrough(*dos, "LOCKED.GIF"), "keep me");
    EXPECT_EQ(dos->Open("LOCKED.GIF", kReadWrite, handle), kAccessDenied);
    EXPECT_EQ(dos->Create("LOCKED.GIF", 0, handle), kAccessDenied);
    EXPECT_EQ(dos->Delete("LOCKED.GIF"), kAccessDenied);
    ASSERT_EQ(dos->FindFirst("LOCKED.GIF", 0), kOk);
    EXPECT_EQ(dos->disk_transfer_area()->attribute(), kArchive | kReadOnly);
    EXPECT_EQ(Text("locked.gif"), "keep me");
}

TEST_F(DosFixture, TheHostRefusingAccessIsErrorCodeFive) {
    Put("locked/kept.txt", "kept");
    const bool root = geteuid() == 0;
    if (root) {
        // Root passes every permission check: the calls run as "nobody" in a child.
        std::filesystem::permissions(disk.path(), std::filesystem::perms(0755));
    } else {
        std::filesystem::permissions(disk / "locked", std::filesystem::perms(0555));
    }
    const int status = InChild([&] {
        if (root && (setgid(65534) != 0 || setuid(65534) != 0)) return kCannotArrange;
        uint16_t handle = 0;
        if (dos->Create("LOCKED\\NEW.TXT", 0, handle) != kAccessDenied) return 1;
        if (dos->Delete("LOCKED\\KEPT.TXT") != kAccessDenied) return 2;
        if (root && dos->Open("LOCKED\\KEPT.TXT", kWrite, handle) != kAccessDenied) return 3;
        if (ReadThrough(*dos, "LOCKED\\KEPT.TXT") != "kept") return 4;
        return 0;
    });
    std::filesystem::permissions(disk / "locked", std::filesystem::perms(0755));
    if (status == kCannotArrange) GTEST_SKIP() << "cannot become another user";
    EXPECT_EQ(status, 0);
    EXPECT_EQ(test_support::DirectoryNames(disk / "locked"), std::vector<std::string>{"kept.txt"});
}

TEST_F(DosFixture, AReadOnlyFileSystemIsAWriteProtectedDisk) {
    Put("ro/old.txt", "old");
    const std::string directory = (disk / "ro").string();
    const int status = InChild([&] {
        if (!PrivateMounts() ||
            mount(directory.c_str(), directory.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, directory.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) !=
                0) {
            return kCannotArrange;
        }
        uint16_t handle = 0;
        if (RaisedNumber([&] { dos->Create("RO\\NEW.TXT", 0, handle); }) != 70) return 1;
        if (RaisedNumber([&] { dos->Open("RO\\OLD.TXT", kWrite, handle); }) != 70) return 2;
        if (RaisedNumber([&] { dos->Delete("RO\\OLD.TXT"); }) != 70) return 3;
        if (RaisedNumber([&] { dos->Rename("RO\\OLD.TXT", "RO\\NEW.TXT"); }) != 70) return 4;
        if (ReadThrough(*dos, "RO\\OLD.TXT") != "old") return 5;
        return 0;
    });
    if (status == kCannotArrange) GTEST_SKIP() << "cannot mount a read-only directory here";
    EXPECT_EQ(status, 0);
}

TEST_F(DosFixture, AFullFileSystemMakesWritesShort) {
    std::filesystem::create_directory(disk / "small");
    const std::string directory = (disk / "small").string();
    const int status = InChild([&] {
        if (!PrivateMounts() || mount("tmpfs", directory.c_str(), "tmpfs", 0, "size=64k") != 0) {
            return kCannotArrange;
        }
        uint16_t handle = 0;
        if (dos->Create("SMALL\\BIG.RAW", 0, handle) != kOk) return 1;
        const std::vector<char> block(65535, 'b');
        uint16_t written = 0;
        bool came_up_short = false;
        for (int i = 0; i < 4 && !came_up_short; ++i) {
            if (dos->Write(handle, block.data(), 65535, written) != kOk) return 2;
            came_up_short = written < 65535;
        }
        if (!came_up_short) return 3;
        if (dos->Write(handle, block.data(), 100, written) != kOk || written != 0) return 4;
        return 0;
    });
    if (status == kCannotArrange) GTEST_SKIP() << "cannot mount a small file system here";
    EXPECT_EQ(status, 0);
}

// Failures that cannot be made on purpose here (a failing disk, a missing medium) still have
// their numbers.
TEST(DosHostErrors, CriticalErrorsAreRaisedTheRestReturned) {
    EXPECT_EQ(RaisedNumber([] { DosErrorOf(EIO, HostCall::kRead); }), 57);
    EXPECT_EQ(RaisedNumber([] { DosErrorOf(EROFS, HostCall::kCreate); }), 70);
    EXPECT_EQ(RaisedNumber([] { DosErrorOf(ENOMEDIUM, HostCall::kOpen); }), 71);
    EXPECT_EQ(DosErrorOf(EACCES, HostCall::kDelete), kAccessDenied);
    EXPECT_EQ(DosErrorOf(ENOENT, HostCall::kOpen), kFileNotFound);
    EXPECT_EQ(DosErrorOf(ENOENT, HostCall::kCreate), kPathNotFound);
    EXPECT_EQ(DosErrorOf(EMFILE, HostCall::kOpen), kTooManyOpenFiles);
}

}  // namespace
}  // namespace dos_test
