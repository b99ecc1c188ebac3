// From a DOS path to the host: the drive, the host directory that its directory part names
// (walked one name at a time, so that case, aliases and ".." work as DOS has them), and the
// host entry that its last part names.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pc/dos/directory.h"
#include "pc/dos/dos_state.h"

namespace pc::dos {

struct Location {
    int drive = 0;
    std::string directory;                // host path of the directory that holds `last`
    std::vector<std::string> components;  // that directory's host names below the root
    std::string last;                     // the last part of the path, as typed
};

// kOk, or kPathNotFound for a drive that does not exist or a directory part that names no
// directory. Throws error 71 when the drive is not ready, 57 when the host cannot read it.
uint16_t ResolveLocation(const DosState& state, std::string_view name, Location& location);

enum class EntryType { kMissing, kFile, kDirectory, kOther };

struct HostEntry {
    EntryType type = EntryType::kMissing;
    std::string host_name;
    std::string host_path;
    struct stat info {};
    // DOS's read-only attribute: nobody may write the file.
    bool read_only() const { return (info.st_mode & 0222) == 0; }
};

// What the last part of `location` names: first the host name exactly as typed, then a listed
// name (short name or alias) or a host name in another case. "." and ".." are directories.
// Following a symbolic link, a FIFO, device or dangling link is kOther: never a file.
// `listing`, where given, is the directory's listing as the caller has just read it, so that
// it is not read again.
HostEntry LookUp(const Location& location, const std::vector<DirectoryEntry>* listing = nullptr);

// The type of an existing host path (following symbolic links); fills `info`.
EntryType TypeOf(const std::string& host_path, struct stat& info);

// Whether files may be written in the location's directory: it lies within its drive's root
// once symbolic links are resolved. A directory link that leads out of the drive may be
// read, never written through.
bool InsideDrive(const DosState& state, const Location& location);

std::string JoinHostPath(const std::string& directory, const std::string& name);

// Whether a last part can name a file: not empty, no bad character, no wildcard, not "." or
// "..".
bool IsFileName(std::string_view last);

}  // namespace pc::dos
