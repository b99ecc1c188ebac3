#include "command/file_commands.h"

#include "command/messages.h"
#include "pc/dos/dos.h"
#include "pc/dos/scoped.h"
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
    const pc::dos::ScopedSearchRecord search(dos);
    return dos.FindFirst(name, pc::dos::kDirectory) == pc::dos::kOk;
}

// Says why and returns false when the file was not renamed.
bool Rename(Dos& dos, const std::string& old_name, const std::string& new_name) {
    if (HasWildcard(old_name) || HasWildcard(new_name)) {
        Say("REN renames one file: no * or ? in its names.");
        return false;
    }
    if (!IsBareName(new_name)) {
        Say("The new name must be a bare file name, without drive or directory.");
        return false;
    }
    if (!pc::dos::IsValidDosName(old_name) || !pc::dos::IsValidDosName(new_name)) {
        Say("A file name may not hold control characters or double quotes.");
        return false;
    }
    const std::string full_new_name = DirectoryPartOf(old_name) + new_name;
    switch (dos.Rename(old_name, full_new_name)) {
        case pc::dos::kOk:
            return true;
        case pc::dos::kFileNotFound:
            Say("There is no file " + old_name + ".");
            return false;
        case pc::dos::kPathNotFound:
            Say("There is no directory for " + old_name + ".");
            return false;
        default:
            break;
    }
    if (Exists(dos, full_new_name)) {
        Say(new_name + " exists already; nothing was renamed.");
        return false;
    }
    Say(old_name + " could not be renamed.");
    return false;
}

// Says why and returns false when a match stays or nothing matched.
bool Delete(Dos& dos, const std::string& pattern) {
    if (!pc::dos::IsValidDosPattern(pattern)) {
        Say("A file name may not hold control characters or double quotes.");
        return false;
    }
    // Every match is found first, so deleting cannot disturb the search.
    std::vector<pc::dos::FindRecord> found;
    uint16_t first_result = 0;
    {
        pc::dos::ScopedSearchRecord search(dos);
        uint16_t result = dos.FindFirst(pattern, pc::dos::kNormal);
        first_result = result;
        while (result == pc::dos::kOk) {
            found.push_back(search.record());
            result = dos.FindNext();
        }
    }
    if (first_result == pc::dos::kPathNotFound) {
        Say("There is no directory for " + pattern + ".");
        return false;
    }
    if (found.empty()) {
        Say("No file matches " + pattern + ".");
        return false;
    }
    bool all_gone = true;
    for (const pc::dos::FindRecord& match : found) {
        const uint16_t result = dos.DeleteFound(match);
        if (result == pc::dos::kAccessDenied)
            Say(match.name() + " is read-only or protected; it stays.");
        all_gone = all_gone && result == pc::dos::kOk;
    }
    return all_gone;
}

// A disk failure ends the command with a message, as the prompt would come back on DOS.
template <typename Work>
bool WithDiskErrors(Dos& dos, const std::string& name, Work work) {
    try {
        return work();
    } catch (const pc::NumberedError& error) {
        SayDiskError(dos, error.number(), name);
        return false;
    }
}

}  // namespace

bool RenameFile(Dos& dos, const std::vector<std::string>& arguments) {
    if (arguments.size() != 2) {
        Say("REN needs two names: the file and its new name.");
        return false;
    }
    return WithDiskErrors(dos, arguments[0],
                          [&] { return Rename(dos, arguments[0], arguments[1]); });
}

bool DeleteFiles(Dos& dos, const std::vector<std::string>& arguments) {
    if (arguments.empty()) {
        Say("DEL needs the name of the files to delete.");
        return false;
    }
    bool done = true;
    for (const std::string& pattern : arguments)
        done = WithDiskErrors(dos, pattern, [&] { return Delete(dos, pattern); }) && done;
    return done;
}

}  // namespace command
