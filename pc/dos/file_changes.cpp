// Deleting and renaming files. Both touch regular files only, and a rename never replaces
// anything: an existing new name, in any case, is refused and nothing changes.
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/dos/dos_state.h"
#include "pc/dos/host_errors.h"
#include "pc/dos/names.h"
#include "pc/dos/paths.h"

namespace pc::dos {
namespace {

// Renames without replacing, even when another program makes the new name meanwhile; falls
// back to a plain rename on file systems that cannot promise that (the new name was free a
// moment ago).
int RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    if (rename(from.c_str(), to.c_str()) == 0) return 0;
    return errno;
}

uint16_t DeleteEntry(const HostEntry& entry) {
    if (entry.type == EntryType::kDirectory) return kAccessDenied;
    if (entry.type != EntryType::kFile) return kFileNotFound;
    if (entry.read_only()) return kAccessDenied;
    if (unlink(entry.host_path.c_str()) != 0) return DosErrorOf(errno, HostCall::kDelete);
    return kOk;
}

}  // namespace

uint16_t Dos::Delete(std::string_view name) {
    Location location;
    if (const uint16_t error = ResolveLocation(*state_, name, location); error != kOk) return error;
    if (!IsFileName(location.last)) return kFileNotFound;
    return DeleteEntry(LookUp(location));
}

uint16_t Dos::DeleteFound(const FindRecord& record) {
    const std::optional<std::string> host_path = FoundHostPath(*state_, record);
    if (!host_path) return kFileNotFound;
    HostEntry entry;
    entry.host_path = *host_path;
    entry.type = TypeOf(*host_path, entry.info);
    return DeleteEntry(entry);
}

uint16_t Dos::Rename(std::string_view old_name, std::string_view new_name) {
    Location from;
    if (const uint16_t error = ResolveLocation(*state_, old_name, from); error != kOk) return error;
    if (!IsFileName(from.last)) return kFileNotFound;
    const HostEntry old_entry = LookUp(from);
    if (old_entry.type == EntryType::kDirectory) return kAccessDenied;
    if (old_entry.type != EntryType::kFile) return kFileNotFound;

    Location to;
    if (const uint16_t error = ResolveLocation(*state_, new_name, to); error != kOk) return error;
    if (to.drive != from.drive) return kNotSameDevice;
    if (!IsFileName(to.last)) return kPathNotFound;
    const HostEntry new_entry = LookUp(to);
    if (new_entry.type != EntryType::kMissing) return kAccessDenied;

    const int error = RenameWithoutReplacing(old_entry.host_path, new_entry.host_path);
    if (error != 0) return DosErrorOf(error, HostCall::kRename);
    return kOk;
}

}  // namespace pc::dos
