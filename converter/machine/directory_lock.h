// One converter at a time in a directory: in its program directory, where it renames its encoder
// and keeps its work files, for the whole run; on a data disk that holds work files, for the
// length of a save. The lock is the kernel's (flock on the directory itself), so it goes with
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
    // Whether this lock holds that very directory (by device and inode, whatever the path).
    bool Holds(const std::string& host_directory) const;

private:
    int fd_ = -1;
};

}  // namespace queldar
