#include "converter/machine/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace queldar {

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0) close(fd_);
}

bool DirectoryLock::Take(const std::string& host_directory) {
    if (fd_ >= 0) return true;
    const int fd = open(host_directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return true;
    while (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const bool held_elsewhere = errno == EWOULDBLOCK;
        close(fd);
        return !held_elsewhere;
    }
    fd_ = fd;
    return true;
}

bool DirectoryLock::Holds(const std::string& host_directory) const {
    struct stat held {
    }, asked{};
    return fd_ >= 0 && fstat(fd_, &held) == 0 && stat(host_directory.c_str(), &asked) == 0 &&
           held.st_dev == asked.st_dev && held.st_ino == asked.st_ino;
}

}  // namespace queldar
