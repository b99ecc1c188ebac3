// File handles: create, open, read, write and close. Only regular files are ever opened, and
// every open is non-blocking first and checked on its descriptor afterwards, so a FIFO or a
// device that appears under a file's name can never make a program wait.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/dos/dos_state.h"
#include "pc/dos/free_space.h"
#include "pc/dos/host_errors.h"
#include "pc/dos/paths.h"
#include "pc/errors.h"

namespace pc::dos {
namespace {

constexpr int kOpenFlags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;

int HostAccessFlags(uint8_t access) {
    if (access == kWrite) return O_WRONLY;
    if (access == kReadWrite) return O_RDWR;
    return O_RDONLY;
}

std::optional<uint16_t> FreeHandle(const DosState& state) {
    for (int handle = DosState::kFirstFileHandle; handle < DosState::kHandleCount; ++handle) {
        if (!state.handles[handle]) return static_cast<uint16_t>(handle);
    }
    return std::nullopt;
}

OpenFile* FileOf(DosState& state, uint16_t handle) {
    if (handle >= DosState::kHandleCount || !state.handles[handle]) return nullptr;
    return &*state.handles[handle];
}

// Opens an existing host file and makes sure, on the descriptor itself, that it is a
// regular file (the name may have changed since it was looked up).
uint16_t OpenRegular(const std::string& host_path, int flags, HostCall call, int& fd) {
    fd = open(host_path.c_str(), flags | kOpenFlags);
    if (fd < 0) return DosErrorOf(errno, call);
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        fd = -1;
        return call == HostCall::kCreate ? kAccessDenied : kFileNotFound;
    }
    // Reads and writes of a regular file never wait anyway; DOS's are plain blocking calls.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return kOk;
}

// A file is always made anew: whatever stands under the name (a regular file, or a link,
// dangling or not) is removed first, never followed, and the new file is created exclusively,
// so nothing is ever written through a link that appears under the name.
uint16_t CreateAnew(DosState& state, const Location& location, uint8_t attribute, int& fd) {
    const HostEntry entry = LookUp(location);
    struct stat own {};
    const bool is_link = lstat(entry.host_path.c_str(), &own) == 0 && S_ISLNK(own.st_mode);
    if (!is_link) {
        switch (entry.type) {
            case EntryType::kFile:
                if (entry.read_only()) return kAccessDenied;
                break;
            case EntryType::kDirectory:
            case EntryType::kOther:
                return kAccessDenied;
            case EntryType::kMissing:
                break;
        }
    }
    const mode_t mode = (attribute & kReadOnly) ? 0444 : 0666;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (entry.type != EntryType::kMissing || is_link || attempt > 0) {
            struct stat gone {};
            const bool counted =
                lstat(entry.host_path.c_str(), &gone) == 0 && S_ISREG(gone.st_mode);
            if (unlink(entry.host_path.c_str()) != 0 && errno != ENOENT)
                return DosErrorOf(errno, HostCall::kCreate);
            if (counted) CountChange(state, location.drive, -static_cast<int64_t>(gone.st_size));
        }
        fd = open(entry.host_path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | kOpenFlags,
                  mode);
        if (fd >= 0) break;
        if (errno != EEXIST) return DosErrorOf(errno, HostCall::kCreate);
    }
    if (fd < 0) return kAccessDenied;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return kOk;
}

// The file's size and position now, for the room a write has and the use it adds.
struct Extent {
    uint64_t size = 0;
    uint64_t position = 0;
    bool known = false;
};

// Only a drive with a capacity needs it: elsewhere nothing counts the room a write takes.
Extent ExtentOf(const DosState& state, const OpenFile& file) {
    if (!state.drives[static_cast<size_t>(file.drive)].capacity_bytes) return {};
    struct stat info {};
    const off_t position = lseek(file.fd, 0, SEEK_CUR);
    if (fstat(file.fd, &info) != 0 || position < 0) return {};
    return {static_cast<uint64_t>(info.st_size), static_cast<uint64_t>(position), true};
}

// How many of `count` bytes written at the file's position fit on a drive with a capacity:
// bytes over existing data take no new room.
uint16_t RoomFor(DosState& state, const OpenFile& file, const Extent& extent, uint16_t count) {
    if (!state.drives[static_cast<size_t>(file.drive)].capacity_bytes || !extent.known)
        return count;
    const uint64_t overwritten = extent.position < extent.size ? extent.size - extent.position : 0;
    const uint64_t room = overwritten + FreeBytesOfCapacity(state, file.drive);
    return static_cast<uint16_t>(std::min<uint64_t>(count, room));
}

}  // namespace

uint16_t Dos::Create(std::string_view name, uint8_t attribute, uint16_t& handle) {
    handle = 0;
    Location location;
    if (const uint16_t error = ResolveLocation(*state_, name, location); error != kOk) return error;
    if (!IsFileName(location.last)) return kPathNotFound;
    if (attribute & (kDirectory | 0x08)) return kAccessDenied;  // not a file's attributes
    const std::optional<uint16_t> slot = FreeHandle(*state_);
    if (!slot) return kTooManyOpenFiles;
    int fd = -1;
    if (!InsideDrive(*state_, location)) return kAccessDenied;
    if (const uint16_t error = CreateAnew(*state_, location, attribute, fd); error != kOk)
        return error;
    state_->handles[*slot] = OpenFile{fd, kReadWrite, location.drive};
    handle = *slot;
    return kOk;
}

uint16_t Dos::Open(std::string_view name, uint8_t mode, uint16_t& handle) {
    handle = 0;
    const uint8_t access = mode & 7;
    if (access > kReadWrite) return kInvalidAccess;
    Location location;
    if (const uint16_t error = ResolveLocation(*state_, name, location); error != kOk) return error;
    if (!IsFileName(location.last)) return kFileNotFound;
    const HostEntry entry = LookUp(location);
    if (entry.type == EntryType::kDirectory) return kAccessDenied;
    if (entry.type != EntryType::kFile) return kFileNotFound;
    if (access != kRead && (entry.read_only() || !InsideDrive(*state_, location)))
        return kAccessDenied;
    const std::optional<uint16_t> slot = FreeHandle(*state_);
    if (!slot) return kTooManyOpenFiles;
    int fd = -1;
    // A file written is never reached through a link.
    const int no_link = access == kRead ? 0 : O_NOFOLLOW;
    const uint16_t error =
        OpenRegular(entry.host_path, HostAccessFlags(access) | no_link, HostCall::kOpen, fd);
    if (error != kOk) return error;
    state_->handles[*slot] = OpenFile{fd, access, location.drive};
    handle = *slot;
    return kOk;
}

uint16_t Dos::Close(uint16_t handle) {
    OpenFile* file = FileOf(*state_, handle);
    if (file == nullptr) return kInvalidHandle;
    const bool written = file->access != kRead;
    const int closed = close(file->fd);
    const int error = errno;
    state_->handles[handle].reset();
    // Some file systems (NFS, FUSE) report a failed write only here: it counts as one. The
    // descriptor is gone whatever close says, EINTR included.
    if (closed != 0 && error != EINTR && written) return DosErrorOf(error, HostCall::kWrite);
    return kOk;
}

uint16_t Dos::Commit(uint16_t handle) {
    OpenFile* file = FileOf(*state_, handle);
    if (file == nullptr) return kInvalidHandle;
    if (file->access == kRead) return kOk;
    if (fdatasync(file->fd) != 0) return DosErrorOf(errno, HostCall::kWrite);
    return kOk;
}

uint16_t Dos::Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytes_read) {
    bytes_read = 0;
    OpenFile* file = FileOf(*state_, handle);
    if (file == nullptr) return kInvalidHandle;
    if (file->access == kWrite) return kAccessDenied;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (bytes_read < count) {
        const ssize_t got = read(file->fd, bytes + bytes_read, count - bytes_read);
        if (got == 0) break;  // end of file
        if (got < 0) {
            if (errno == EINTR) continue;
            return DosErrorOf(errno, HostCall::kRead);
        }
        bytes_read = static_cast<uint16_t>(bytes_read + got);
    }
    return kOk;
}

uint16_t Dos::Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytes_written) {
    bytes_written = 0;
    OpenFile* file = FileOf(*state_, handle);
    if (file == nullptr) return kInvalidHandle;
    if (file->access == kRead) return kAccessDenied;
    const Extent extent = ExtentOf(*state_, *file);
    if (count == 0) {
        const off_t position = lseek(file->fd, 0, SEEK_CUR);
        if (position < 0 || ftruncate(file->fd, position) != 0)
            return DosErrorOf(errno, HostCall::kWrite);
        if (extent.known && extent.position < extent.size)
            CountChange(*state_, file->drive, -static_cast<int64_t>(extent.size - extent.position));
        return kOk;
    }
    // A full disk is no error: the write just comes up short.
    const uint16_t room = RoomFor(*state_, *file, extent, count);
    struct Counted {  // the growth of the file, whichever way the write ends
        DosState& state;
        const OpenFile& file;
        const Extent& extent;
        const uint16_t& written;
        ~Counted() {
            const uint64_t end = extent.position + written;
            if (extent.known && end > extent.size)
                CountChange(state, file.drive, static_cast<int64_t>(end - extent.size));
        }
    } counted{*state_, *file, extent, bytes_written};
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (bytes_written < room) {
        const ssize_t put = write(file->fd, bytes + bytes_written, room - bytes_written);
        if (put < 0) {
            if (errno == EINTR) continue;
            if (errno == ENOSPC || errno == EDQUOT || errno == EFBIG) break;
            return DosErrorOf(errno, HostCall::kWrite);
        }
        if (put == 0) break;
        bytes_written = static_cast<uint16_t>(bytes_written + put);
    }
    return kOk;
}

}  // namespace pc::dos
