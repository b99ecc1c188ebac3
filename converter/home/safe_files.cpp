/*
 * Does its work through an open directory descriptor and bare names, so a step cannot drift to
 * another directory if the path is renamed meanwhile. CopyInto and WriteInto supply only the
 * bytes; ReplaceFile owns the temporary file, its cleanup and the rename. Failures to write, copy
 * or make something leave as ProgramDirectoryError, while ReadFrom and IsRegularFile answer with
 * an empty string or false.
 */
#include "converter/home/safe_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "converter/home/home_error.h"

namespace queldar::home {
namespace {

// The error number is a parameter because cleanup between the failing call and this one may
// overwrite errno.
[[noreturn]] void Fail(const std::string& what, const std::string& path, int error) {
    throw ProgramDirectoryError(what + " " + path + ": " + std::strerror(error));
}

// Closes a descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    // A copy would close the same descriptor twice, perhaps after the number had been reused for
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// write may accept only part of the data: if 65536 bytes are offered and 40000 taken, the loop
// goes round again with the remaining 25536.
void WriteAll(int fd, const char* data, size_t size, const std::string& path) {
    while (size > 0) {
        const ssize_t written = write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        // A result of 0 sets no errno, so it is reported as a full disk instead of with a stale
        // cause.
        if (written <= 0) Fail("cannot write", path, written < 0 ? errno : ENOSPC);
        data += written;
        size -= static_cast<size_t>(written);
    }
}

// Calls `fill(fd, temporary path)` on a new file beside `name`, then renames it to `name`.
// The temporary name is opened exclusively and without following links; whatever is under
// that name already is removed first (removing a link removes only the link).
template <typename Fill>
void ReplaceFile(const DirectoryHandle& directory, const std::string& name, unsigned mode,
                 Fill fill) {
    // Named after the process too: two first starts at once do not take each other's file.
    const std::string temporary = ".new-" + name + "." + std::to_string(getpid());
    // Used for messages only; the calls below take the bare name relative to the descriptor.
    const std::string temporary_path = directory.path() + "/" + temporary;
    if (unlinkat(directory.fd(), temporary.c_str(), 0) != 0 && errno != ENOENT)
        Fail("cannot remove", temporary_path, errno);
    // The process umask still applies to `mode`: 0755 under umask 077 creates the file as 0700.
    const int fd = openat(directory.fd(), temporary.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) Fail("cannot create", temporary_path, errno);
    {
        // This block closes the file before the rename, so its final name never refers to a file
        // still open for writing here.
        Descriptor file(fd);
        try {
            fill(file.get(), temporary_path);
        } catch (...) {
            // A failed fill removes the partial file; whatever `name` held before is untouched.
            unlinkat(directory.fd(), temporary.c_str(), 0);
            throw;
        }
    }
    // The rename swaps the entry in one step: a reader finds the old file or the complete new one,
    // and a link under `name` is replaced, not followed.
    if (renameat(directory.fd(), temporary.c_str(), directory.fd(), name.c_str()) != 0) {
        const int error = errno;
        unlinkat(directory.fd(), temporary.c_str(), 0);
        Fail("cannot rename " + temporary_path + " to", name, error);
    }
}

}  // namespace

DirectoryHandle::DirectoryHandle(const std::string& path) : path_(path) {
    fd_ = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open the directory", path, errno);
}

DirectoryHandle::DirectoryHandle(const DirectoryHandle& parent, const std::string& name)
    : path_(parent.path() + "/" + name) {
    // EEXIST says only that something has this name; the openat below decides, since O_DIRECTORY
    // refuses a file and O_NOFOLLOW a link.
    if (mkdirat(parent.fd(), name.c_str(), 0755) != 0 && errno != EEXIST)
        Fail("cannot make the directory", path_, errno);
    fd_ = openat(parent.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd_ < 0) Fail("cannot open the directory", path_, errno);
}

DirectoryHandle::~DirectoryHandle() {
    if (fd_ >= 0) close(fd_);
}

void MakeDirectories(const std::string& path) {
    // Starting at 1 skips the root slash. For /home/u/data the prefixes are /home, /home/u and,
    // once find returns npos, the whole path; an empty path makes nothing.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string prefix = path.substr(0, slash);
        const bool last = slash == std::string::npos;
        if (!prefix.empty() && mkdir(prefix.c_str(), last ? 0755 : 0700) != 0 && errno != EEXIST)
            Fail("cannot make the directory", prefix, errno);
        if (last) return;
    }
}

void CopyInto(const std::string& source, const DirectoryHandle& directory, const std::string& name,
              unsigned mode) {
    // Opened before ReplaceFile runs, so a missing source fails without creating a temporary file.
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail("cannot open", source, errno);
    Descriptor input(in);
    ReplaceFile(directory, name, mode, [&](int out, const std::string& out_path) {
        char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = read(input.get(), buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) Fail("cannot read", source, errno);
            if (got == 0) return;
            WriteAll(out, buffer, static_cast<size_t>(got), out_path);
        }
    });
}

void WriteInto(const DirectoryHandle& directory, const std::string& name, const std::string& text,
               unsigned mode) {
    ReplaceFile(directory, name, mode, [&](int out, const std::string& out_path) {
        WriteAll(out, text.data(), text.size(), out_path);
    });
}

// A missing stamp reads as empty, which never equals a fresh one, so MakeProgramDirectory then
// copies everything again.
std::string ReadFrom(const DirectoryHandle& directory, const std::string& name) {
    // Non-blocking, so that a FIFO under that name is refused rather than waited on.
    const int fd =
        openat(directory.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return "";
    Descriptor file(fd);
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return "";
    std::string text;
    char buffer[4096];
    ssize_t got;
    while ((got = read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(got));
    return text;
}

// The link itself is examined, so a program file replaced by a link counts as missing and gets
// copied anew.
bool IsRegularFile(const DirectoryHandle& directory, const std::string& name) {
    struct stat status;
    return fstatat(directory.fd(), name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(status.st_mode);
}

}  // namespace queldar::home
