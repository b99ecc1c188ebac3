// File operations relative to an open directory that never follow a link at the last step,
// for writing into a program directory a user (or anyone) may have put links into.
#pragma once

#include <string>

namespace queldar::home {

// An open directory, closed on destruction.
class DirectoryHandle {
public:
    // Opens `path` (a link in `path` itself is followed: the user chose it).
    explicit DirectoryHandle(const std::string& path);
    // Makes (if missing) and opens the subdirectory `name` of `parent`; a link there is refused.
    DirectoryHandle(const DirectoryHandle& parent, const std::string& name);
    ~DirectoryHandle();
    DirectoryHandle(const DirectoryHandle&) = delete;
    DirectoryHandle& operator=(const DirectoryHandle&) = delete;

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

// Makes `path` and any missing parents; the parents it makes are private to the user.
void MakeDirectories(const std::string& path);

// Copies the host file `source` to `name` in `directory` with permission bits `mode`:
// written under a temporary name, then renamed over whatever `name` was.
void CopyInto(const std::string& source, const DirectoryHandle& directory, const std::string& name,
              unsigned mode);

// Writes `text` to `name` in `directory` the same way.
void WriteInto(const DirectoryHandle& directory, const std::string& name, const std::string& text,
               unsigned mode);

// The contents of the regular file `name` in `directory`; empty when it is missing or no
// regular file.
std::string ReadFrom(const DirectoryHandle& directory, const std::string& name);

// Whether `name` in `directory` is a regular file (not a link to one).
bool IsRegularFile(const DirectoryHandle& directory, const std::string& name);

}  // namespace queldar::home
