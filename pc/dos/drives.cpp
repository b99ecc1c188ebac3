// The drive letters: which host directory each stands for, the capacity a drive may have,
// and which drive and directory are current when a program starts.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>

#include "pc/dos/dos_state.h"
#include "pc/errors.h"

namespace pc::dos {
namespace {

// "/a/./b/../c/" becomes "/a/c"; a relative path counts from `base`.
std::string LexicallyAbsolute(const std::string& path, const std::string& base) {
    const std::string whole = (!path.empty() && path[0] == '/') ? path : base + "/" + path;
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= whole.size()) {
        size_t slash = whole.find('/', start);
        if (slash == std::string::npos) slash = whole.size();
        const std::string part = whole.substr(start, slash - start);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    return out.empty() ? "/" : out;
}

// The host directory with symbolic links resolved, so that it compares with the working
// directory; a directory that does not exist (yet) keeps its plain form.
std::string ResolvedHostPath(const std::string& absolute) {
    char resolved[PATH_MAX];
    if (realpath(absolute.c_str(), resolved) != nullptr) return resolved;
    return absolute;
}

// The components of `path` below `root`, or nothing when `root` does not hold it.
std::optional<std::vector<std::string>> ComponentsBelow(const std::string& root,
                                                        const std::string& path) {
    std::string rest;
    if (root == "/") {
        rest = path;
    } else {
        if (path.compare(0, root.size(), root) != 0) return std::nullopt;
        rest = path.substr(root.size());
        if (!rest.empty() && rest[0] != '/') return std::nullopt;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    while (start < rest.size()) {
        size_t slash = rest.find('/', start);
        if (slash == std::string::npos) slash = rest.size();
        if (slash > start) parts.push_back(rest.substr(start, slash - start));
        start = slash + 1;
    }
    return parts;
}

}  // namespace

DosState::~DosState() {
    for (std::optional<OpenFile>& file : handles) {
        if (file) close(file->fd);
    }
}

std::optional<std::map<char, DriveMapping>> Dos::DrivesFromEnvironment(
    const EnvironmentLookup& lookup, std::string& problem) {
    std::map<char, DriveMapping> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const std::string name = std::string("PC_DRIVE_") + letter;
        const char* directory = lookup(name.c_str());
        const char* size = lookup((name + "_SIZE").c_str());
        const bool mapped = directory != nullptr && directory[0] != '\0';
        if (mapped) drives[letter] = {directory, std::nullopt, true};
        if (size == nullptr || size[0] == '\0') continue;
        if (!mapped) {
            problem = name + "_SIZE is set, but " + name +
                      " is not: a capacity needs the drive's own directory.";
            return std::nullopt;
        }
        uint64_t bytes = 0;
        const char* end = size + std::char_traits<char>::length(size);
        const auto [stop, error] = std::from_chars(size, end, bytes);
        if (error != std::errc() || stop != end) {
            problem = name + "_SIZE must be a whole number of bytes, not \"" + size + "\".";
            return std::nullopt;
        }
        drives[letter].capacity_bytes = bytes;
    }
    return drives;
}

void SetUpDrives(DosState& state, const std::map<char, DriveMapping>& mappings,
                 const std::string& host_working_directory, bool working_resolved,
                 std::string& problem) {
    const std::string working_absolute = LexicallyAbsolute(host_working_directory, "/");
    const std::string working =
        working_resolved ? working_absolute : ResolvedHostPath(working_absolute);
    // A: and B: are floppy drives, empty unless given a directory; C: is the host's root.
    state.drives[0].kind = DriveKind::kEmptyFloppy;
    state.drives[1].kind = DriveKind::kEmptyFloppy;
    state.drives[2] = {DriveKind::kMapped, "/", std::nullopt, {}};
    for (const auto& [key, mapping] : mappings) {
        const char letter = (key >= 'a' && key <= 'z') ? static_cast<char>(key - 'a' + 'A') : key;
        if (letter < 'A' || letter > 'Z') continue;
        Drive& drive = state.drives[letter - 'A'];
        drive.kind = DriveKind::kMapped;
        // A drive of the working directory itself (as C: mostly is) is resolved already.
        const std::string absolute = LexicallyAbsolute(mapping.host_root, working);
        drive.root = absolute == working_absolute ? working : ResolvedHostPath(absolute);
        drive.capacity_bytes = mapping.capacity_bytes;
        drive.current.clear();
    }
    // The current drive: the one whose directory holds the working directory most closely.
    int best = -1;
    std::vector<std::string> best_components;
    for (int index = 0; index < 26; ++index) {
        const Drive& drive = state.drives[index];
        if (drive.kind != DriveKind::kMapped) continue;
        std::optional<std::vector<std::string>> below = ComponentsBelow(drive.root, working);
        if (!below) continue;
        if (best >= 0 && drive.root.size() <= state.drives[best].root.size()) continue;
        best = index;
        best_components = *below;
    }
    if (best < 0) {
        problem = "The working directory " + working +
                  " is on none of the PC's drives: set PC_DRIVE_C (or another PC_DRIVE_ "
                  "letter) to a directory that holds it.";
        return;
    }
    state.current_drive = best;
    state.drives[best].current = best_components;
}

void RequireReady(const DosState& state, const Drive& drive) {
    const char letter = static_cast<char>('A' + (&drive - state.drives.data()));
    if (drive.kind == DriveKind::kEmptyFloppy) throw NumberedError(kDiskNotReady, letter);
    struct stat info {};
    if (stat(drive.root.c_str(), &info) != 0) {
        if (errno == EIO) throw NumberedError(kDeviceIoError, letter);
        throw NumberedError(kDiskNotReady, letter);
    }
    if (!S_ISDIR(info.st_mode)) throw NumberedError(kDiskNotReady, letter);
}

}  // namespace pc::dos
