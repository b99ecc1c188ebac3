#include "converter/cli/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>

#include "converter/cli/file_problems.h"

namespace queldar::cli {
namespace {

constexpr int kTries = 16;
constexpr size_t kLongestNamePart = 200;

std::string TemporaryPath(const std::string& path, std::mt19937_64& random) {
    const size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Cut so that the temporary name stays within a file name's 255 bytes.
    const std::string name =
        (slash == std::string::npos ? path : path.substr(slash + 1)).substr(0, kLongestNamePart);
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx.tmp",
                  static_cast<unsigned long long>(random() & 0xFFFFFFFFFFFFull));
    return directory + "." + name + suffix;
}

}  // namespace

bool NameTaken(const std::string& path) {
    struct stat status {};
    return lstat(path.c_str(), &status) == 0;
}

std::string WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote < 0) {
            if (errno == EINTR) continue;
            return ProblemOf(errno);
        }
        if (wrote == 0) return ProblemOf(ENOSPC);
        done += static_cast<size_t>(wrote);
    }
    return "";
}

std::string PendingOutput::Write(std::span<const uint8_t> bytes) {
    thread_local std::mt19937_64 random{std::random_device{}()};
    int fd = -1;
    for (int attempt = 0; attempt < kTries && fd < 0; ++attempt) {
        temporary_ = TemporaryPath(path_, random);
        // Registered first, so that an interruption at any later moment removes the file.
        const InterruptsHeldBack held_back;
        if (!registered_.Reserve(temporary_)) {
            temporary_.clear();
            return "interrupted, or too many files at once";
        }
        fd = open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        const int error = errno;
        if (fd >= 0) {
            registered_.Created();
        } else {
            registered_.Release();
            if (error != EEXIST) {
                temporary_.clear();
                return ProblemOf(error);
            }
        }
    }
    if (fd < 0) {
        temporary_.clear();
        return "no free temporary name";
    }
    std::string problem = WriteAll(fd, bytes);
    if (close(fd) != 0 && problem.empty()) problem = ProblemOf(errno);
    if (!problem.empty()) Discard();
    return problem;
}

std::string PendingOutput::Publish(bool replace) {
    if (temporary_.empty()) return "nothing written";
    if (replace) {
        // rename replaces a link itself, never the file it points to.
        if (rename(temporary_.c_str(), path_.c_str()) != 0) {
            const int error = errno;
            Discard();
            return ProblemOf(error);
        }
    } else if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, path_.c_str(), RENAME_NOREPLACE) !=
               0) {
        int error = errno;
        if (error == EINVAL || error == ENOSYS) {
            // A file system without the exclusive rename: a hard link fails on a taken name.
            error = link(temporary_.c_str(), path_.c_str()) == 0 ? 0 : errno;
            if (error == 0) unlink(temporary_.c_str());
        }
        if (error != 0) {
            Discard();
            return error == EEXIST ? "exists (use --force)" : ProblemOf(error);
        }
    }
    registered_.Release();
    temporary_.clear();
    return "";
}

void PendingOutput::Discard() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    registered_.Release();
    temporary_.clear();
}

}  // namespace queldar::cli
