// One converter at a time in a program directory: it renames its encoder there and keeps its
// work files there. The lock is the kernel's (flock on the directory itself), so it goes with
// the process however that ends, and no lock file is ever left behind.
#pragma once

#include <string>

namespace queldar {

class DirectoryLock {
public:
    DirectoryLock() = default;
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    // False when another process holds the directory; true when this one holds it now (or
    // the directory cannot be opened to be locked, which leaves nothing to guard).
    bool Take(const std::string& host_directory);

private:
    int fd_ = -1;
};

}  // namespace queldar
