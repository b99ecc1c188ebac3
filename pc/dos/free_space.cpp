#include "pc/dos/free_space.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "pc/dos/dos_state.h"
#include "pc/dos/paths.h"
#include "pc/errors.h"

namespace pc::dos {
namespace {

constexpr uint64_t kBytesPerSector = 512;
constexpr uint64_t kMostClusters = 65535;
constexpr uint64_t kMostSectorsPerCluster = 64;

// Adds the sizes of the regular files in the open directory `fd` (which this closes).
uint64_t BytesInDirectory(int fd) {
    DIR* directory = fdopendir(fd);
    if (directory == nullptr) {
        close(fd);
        return 0;
    }
    uint64_t bytes = 0;
    while (const dirent* entry = readdir(directory)) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        if (fstatat(dirfd(directory), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == EIO) {
                closedir(directory);
                throw NumberedError(kDeviceIoError);
            }
            continue;
        }
        if (S_ISREG(info.st_mode)) {
            bytes += static_cast<uint64_t>(info.st_size);
            continue;
        }
        if (!S_ISDIR(info.st_mode)) continue;
        const int child = openat(dirfd(directory), entry->d_name,
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (child < 0) continue;  // a directory the host keeps from us holds nothing we count
        try {
            bytes += BytesInDirectory(child);
        } catch (...) {
            closedir(directory);
            throw;
        }
    }
    closedir(directory);
    return bytes;
}

}  // namespace

FreeSpace DosFreeSpace(uint64_t free_bytes, uint64_t total_bytes) {
    const uint64_t free_sectors = free_bytes / kBytesPerSector;
    uint64_t sectors_per_cluster = 1;
    while (sectors_per_cluster < kMostSectorsPerCluster &&
           free_sectors / sectors_per_cluster > kMostClusters) {
        sectors_per_cluster *= 2;
    }
    const uint64_t free_clusters = free_sectors / sectors_per_cluster;
    const uint64_t total_clusters = total_bytes / kBytesPerSector / sectors_per_cluster;
    FreeSpace space;
    space.sectors_per_cluster = static_cast<uint16_t>(sectors_per_cluster);
    space.free_clusters = static_cast<uint16_t>(std::min(free_clusters, kMostClusters));
    space.bytes_per_sector = static_cast<uint16_t>(kBytesPerSector);
    space.total_clusters = static_cast<uint16_t>(std::min(total_clusters, kMostClusters));
    return space;
}

uint64_t BytesOfFilesUnder(const std::string& root) {
    const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == EIO) throw NumberedError(kDeviceIoError);
        return 0;
    }
    return BytesInDirectory(fd);
}

uint64_t FreeBytesOfCapacity(uint64_t capacity_bytes, const std::string& root) {
    const uint64_t used = BytesOfFilesUnder(root);
    return used >= capacity_bytes ? 0 : capacity_bytes - used;
}

FreeSpace Dos::GetFreeSpace(int drive_number) {
    const int index = drive_number == 0 ? state_->current_drive : drive_number - 1;
    FreeSpace unknown;
    unknown.sectors_per_cluster = 0xFFFF;
    if (index < 0 || index >= 26) return unknown;
    const Drive& drive = state_->drives[index];
    if (drive.kind == DriveKind::kMissing) return unknown;
    RequireReady(*state_, drive);
    if (drive.capacity_bytes) {
        return DosFreeSpace(FreeBytesOfCapacity(*drive.capacity_bytes, drive.root),
                            *drive.capacity_bytes);
    }
    std::string path = drive.root;
    for (const std::string& component : drive.current) path = JoinHostPath(path, component);
    struct statvfs host {};
    if (statvfs(path.c_str(), &host) != 0 && statvfs(drive.root.c_str(), &host) != 0) {
        if (errno == EIO) throw NumberedError(kDeviceIoError);
        return DosFreeSpace(0, 0);
    }
    const uint64_t unit = host.f_frsize != 0 ? host.f_frsize : host.f_bsize;
    return DosFreeSpace(static_cast<uint64_t>(host.f_bavail) * unit,
                        static_cast<uint64_t>(host.f_blocks) * unit);
}

}  // namespace pc::dos
