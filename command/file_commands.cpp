#include "command/file_commands.h"

#include "command/messages.h"
#include "pc/dos/dos.h"
#include "pc/errors.h"

namespace command {
namespace {

using pc::dos::Dos;

// The drive and directory part of a name: everything up to its last separator, or its
// drive's colon.
std::string DirectoryPartOf(const std::string& name) {
    const size_t end = name.find_last_of("\\/:");
    return end == std::string::npos ? "" : name.substr(0, end + 1);
}

bool IsBareName(const std::string& name) {
    return name.find_first_of("\\/:") == std::string::npos;
}

bool HasWildcard(const std::string& name) {
    return name.find_first_of("*?") != std::string::npos;
}

bool Exists(Dos& dos, const std::string& name) {
    pc::dos::FindRecord record;
    pc::dos::FindRecord* kept = dos.disk_transfer_area();
    dos.set_disk_transfer_area(&record);
    const bool found = dos.FindFirst(name, pc::dos::kDirectory) == pc::dos::kOk;
    dos.set_disk_transfer_area(kept);
    return found;
}

void Rename(Dos& dos, const std::string& old_name, const std::string& new_name) {
    if (HasWildcard(old_name) || HasWildcard(new_name)) {
        Say("REN renames one file: no * or ? in its names.");
        return;
    }
    if (!IsBareName(new_name)) {
        Say("The new name must be a bare file name, without drive or directory.");
        return;
    }
    if (!pc::dos::IsValidDosName(old_name) || !pc::dos::IsValidDosName(new_name)) {
        Say("A file name may not hold control characters or double quotes.");
        return;
    }
    const std::string full_new_name = DirectoryPartOf(old_name) + new_name;
    switch (dos.Rename(old_name, full_new_name)) {
        case pc::dos::kOk:
            return;
        case pc::dos::kFileNotFound:
            Say("There is no file " + old_name + ".");
            return;
        case pc::dos::kPathNotFound:
            Say("There is no directory for " + old_name + ".");
            return;
        default:
            break;
    }
    if (Exists(dos, full_new_name)) {
        Say(new_name + " exists already; nothing was renamed.");
        return;
    }
    Say(old_name + " could not be renamed.");
}

void Delete(Dos& dos, const std::string& pattern) {
    if (!pc::dos::IsValidDosPattern(pattern)) {
        Say("A file name may not hold control characters or double quotes.");
        return;
    }
    // Every match is found first, so deleting cannot disturb the search.
    std::vector<pc::dos::FindRecord> found;
    pc::dos::FindRecord record;
    pc::dos::FindRecord* kept = dos.disk_transfer_area();
    dos.set_disk_transfer_area(&record);
    uint16_t result = dos.FindFirst(pattern, pc::dos::kNormal);
    const uint16_t first_result = result;
    while (result == pc::dos::kOk) {
        found.push_back(record);
        result = dos.FindNext();
    }
    dos.set_disk_transfer_area(kept);
    if (first_result == pc::dos::kPathNotFound) {
        Say("There is no directory for " + pattern + ".");
        return;
    }
    if (found.empty()) {
        Say("No file matches " + pattern + ".");
        return;
    }
    for (const pc::dos::FindRecord& match : found) {
        if (dos.DeleteFound(match) == pc::dos::kAccessDenied)
            Say(match.name() + " is read-only or protected; it stays.");
    }
}

// A disk failure ends the command with a message, as the prompt would come back on DOS.
template <typename Work>
void WithDiskErrors(Dos& dos, const std::string& name, Work work) {
    try {
        work();
    } catch (const pc::NumberedError& error) {
        SayDiskError(dos, error.number(), name);
    }
}

}  // namespace

void RenameFile(Dos& dos, const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        Say("REN needs two names: the file and its new name.");
        return;
    }
    WithDiskErrors(dos, arguments[0], [&] { Rename(dos, arguments[0], arguments[1]); });
}

void DeleteFiles(Dos& dos, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        Say("DEL needs the name of the files to delete.");
        return;
    }
    for (const std::string& pattern : arguments)
        WithDiskErrors(dos, pattern, [&] { Delete(dos, pattern); });
}

}  // namespace command
