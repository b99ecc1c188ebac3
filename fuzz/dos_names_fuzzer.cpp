// DOS names and paths on a small host tree: long names, names that differ only in case,
// characters outside code page 437, a directory with a blank in its name, a FIFO, links and a
// read-only file. The input is a list of operations, each an operation byte and a name up to
// a line feed. Every name DOS lists must be one that can be typed back and finds the same
// entry; no operation may reach outside the drive's directory or hang on the FIFO.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "fuzz/support/scratch_dir.h"
#include "pc/dos/code_page.h"
#include "pc/dos/directory.h"
#include "pc/dos/dos.h"
#include "pc/dos/names.h"
#include "pc/errors.h"

namespace {

namespace fs = std::filesystem;
using pc::dos::Dos;

const char* const kFiles[] = {
    "README.TXT",
    "lower.txt",
    "Mixed.Case",
    "long file name.picture",
    "longfilename1.mac",
    "longfilename2.mac",
    "a.TXT",
    "A.txt",
    "\xC3\x84\xC3\x96.mac",          // cp437 letters
    "\xE6\x97\xA5\xE6\x9C\xAC.txt",  // outside cp437
    ".profile",
    "trailing.",
    "PICS/ONE.MAC",
    "PICS/two.mac",
    "PICS/Sub Dir/deep.mac",
    "PICS/Sub Dir/DEEP.MAC",
};

void WriteText(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

struct Tree {
    fuzz::ScratchDir scratch;
    fs::path drive = scratch.path() / "drive";
    fs::path outside = scratch.path() / "outside" / "SECRET.TXT";

    void Rebuild() {
        fs::remove_all(drive);
        fs::create_directories(drive / "PICS" / "Sub Dir");
        fs::create_directories(drive / "EMPTY");
        for (const char* name : kFiles) WriteText(drive / name, name);
        mkfifo((drive / "PIPE.MAC").c_str(), 0644);
        mkfifo((drive / "PICS" / "FIFO").c_str(), 0644);
        // Links with absolute targets, so that a renamed or moved link still leads there.
        fs::create_symlink(drive / "PICS" / "ONE.MAC", drive / "LINK.MAC");
        fs::create_symlink(drive / "NOWHERE.MAC", drive / "DANGLING.MAC");
        fs::create_directory_symlink(drive / "PICS" / "Sub Dir", drive / "SUBLINK");
        WriteText(drive / "LOCKED.TXT", "LOCKED.TXT");
        fs::permissions(drive / "LOCKED.TXT", fs::perms::owner_read | fs::perms::group_read);
        if (!fs::exists(outside)) {
            fs::create_directories(outside.parent_path());
            WriteText(outside, "outside");
        }
    }
    bool OutsideIntact() const {
        std::ifstream in(outside);
        std::string text;
        std::getline(in, text);
        return text == "outside" &&
               fs::directory_iterator(outside.parent_path()) != fs::directory_iterator() &&
               std::distance(fs::directory_iterator(outside.parent_path()),
                             fs::directory_iterator()) == 1;
    }
};

// DOS changes only files: every directory stays where it was, and the read-only file keeps
// what it holds wherever it has been renamed to.
bool DirectoriesAndReadOnlyFileKept(const Tree& tree) {
    for (const char* directory : {"PICS", "PICS/Sub Dir", "EMPTY"})
        if (!fs::is_directory(fs::symlink_status(tree.drive / directory))) return false;
    int locked = 0;
    for (const auto& entry : fs::recursive_directory_iterator(tree.drive)) {
        if (entry.is_symlink() || !entry.is_regular_file()) continue;
        std::ifstream in(entry.path());
        std::string text;
        std::getline(in, text);
        if (text == "LOCKED.TXT") ++locked;
    }
    return locked == 1;
}

bool Inside(const Tree& tree, const std::string& host_path) {
    const fs::path normal = fs::path(host_path).lexically_normal();
    const std::string root = fs::canonical(tree.drive).string();
    const std::string path = normal.string();
    return path == root || path.starts_with(root + "/");
}

// The drive and directory part of a DOS name, with its separator.
std::string DirectoryPart(std::string_view name) {
    const size_t end = name.find_last_of("\\/:");
    return end == std::string_view::npos ? "" : std::string(name.substr(0, end + 1));
}

void CheckOpen(Dos& dos, const Tree& tree, const std::string& name) {
    uint16_t handle = 0;
    if (dos.Open(name, pc::dos::kRead, handle) != pc::dos::kOk) return;
    const std::optional<std::string> host = dos.HostPathOfFile(name);
    FUZZ_CHECK(host.has_value(), "a file that opens has a host path");
    FUZZ_CHECK(Inside(tree, *host), "the file lies on the drive");
    uint8_t bytes[64];
    uint16_t read = 0;
    FUZZ_CHECK(dos.Read(handle, bytes, sizeof bytes, read) == pc::dos::kOk, "a file reads");
    FUZZ_CHECK(dos.Close(handle) == pc::dos::kOk, "an open handle closes");
}

// Every listed name, typed back in the pattern's directory, finds the same entry.
void CheckSearch(Dos& dos, const std::string& pattern, uint8_t attribute) {
    pc::dos::FindRecord record;
    dos.set_disk_transfer_area(&record);
    uint16_t result = dos.FindFirst(pattern, attribute);
    std::vector<pc::dos::FindRecord> found;
    while (result == pc::dos::kOk && found.size() < 64) {
        found.push_back(record);
        result = dos.FindNext();
    }
    const std::string_view last = pc::dos::UpToZero(pattern);
    const std::string directory = DirectoryPart(last);
    std::set<std::string> names;
    for (const pc::dos::FindRecord& match : found) {
        const std::string name = match.name();
        FUZZ_CHECK(!name.empty() && name.size() <= 12, "a listed name has 1 .. 12 characters");
        FUZZ_CHECK(names.insert(pc::dos::DosUpper(name)).second, "a search lists a name once");
        if (pc::dos::HasWildcard(last.substr(directory.size())))
            FUZZ_CHECK(pc::dos::MatchesPattern(last.substr(directory.size()), name),
                       "a listed name matches the pattern");
        pc::dos::FindRecord again;
        dos.set_disk_transfer_area(&again);
        FUZZ_CHECK(dos.FindFirst(directory + name, pc::dos::kDirectory) == pc::dos::kOk,
                   "a listed name can be typed");
        FUZZ_CHECK(again.name() == name, "a typed listed name finds its own entry");
        FUZZ_CHECK(again.attribute() == match.attribute(), "and the same kind of entry");
        dos.set_disk_transfer_area(&record);
    }
    dos.set_disk_transfer_area(nullptr);
}

void CheckCreate(Dos& dos, const Tree& tree, const std::string& name) {
    uint16_t handle = 0;
    if (dos.Create(name, pc::dos::kNormal, handle) != pc::dos::kOk) return;
    uint16_t written = 0;
    FUZZ_CHECK(dos.Write(handle, "x", 1, written) == pc::dos::kOk && written == 1,
               "a created file takes a byte");
    dos.Close(handle);
    const std::optional<std::string> host = dos.HostPathOfFile(name);
    FUZZ_CHECK(host.has_value(), "a created file is found under its name");
    FUZZ_CHECK(Inside(tree, *host), "a created file lies on the drive");
    FUZZ_CHECK(fs::file_size(*host) == 1, "the name finds the file just written");
}

void CheckRename(Dos& dos, const Tree& tree, const std::string& operand) {
    const size_t split = operand.find('\x01');
    if (split == std::string::npos) return;
    const std::string old_name = operand.substr(0, split);
    const std::string new_name = operand.substr(split + 1);
    const std::optional<std::string> before = dos.HostPathOfFile(old_name);
    if (dos.Rename(old_name, new_name) != pc::dos::kOk) return;
    FUZZ_CHECK(before.has_value(), "only an existing file is renamed");
    const std::optional<std::string> after = dos.HostPathOfFile(new_name);
    FUZZ_CHECK(after.has_value(), "a renamed file is found under its new name");
    FUZZ_CHECK(Inside(tree, *after), "a renamed file stays on the drive");
}

// Whether a name, or the second name of a rename, starts with A: or B:.
bool NamesFloppyDrive(std::string_view operand) {
    auto floppy = [](std::string_view name) {
        return name.size() >= 2 && name[1] == ':' &&
               (name[0] == 'A' || name[0] == 'a' || name[0] == 'B' || name[0] == 'b');
    };
    const size_t split = operand.find('\x01');
    return floppy(operand) ||
           (split != std::string_view::npos && floppy(operand.substr(split + 1)));
}

bool ColonOutOfPlace(std::string_view name) {
    name = pc::dos::UpToZero(name);
    const bool letter = name.size() >= 2 && name[1] == ':' &&
                        ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return name.substr(letter ? 2 : 0).find(':') != std::string_view::npos;
}

// Pure name functions: the code page round trip, upper case, patterns and listings.
void CheckNames(std::string_view text) {
    const std::string_view name = pc::dos::UpToZero(text);
    FUZZ_CHECK(pc::dos::Utf8ToCp437(pc::dos::Cp437ToUtf8(name)) == std::string(name),
               "every code page byte survives the trip to the host and back");
    const std::string upper = pc::dos::DosUpper(name);
    FUZZ_CHECK(pc::dos::DosUpper(upper) == upper, "upper case is upper case");
    if (pc::dos::IsValidDosName(text))
        FUZZ_CHECK(pc::dos::IsValidDosPattern(text), "a valid name is a valid pattern");
    if (pc::dos::IsShortName(upper)) {
        FUZZ_CHECK(pc::dos::MatchesPattern(upper, name), "a short name matches itself");
        FUZZ_CHECK(pc::dos::MatchesPattern("*.*", upper), "every name matches *.*");
    }

    // The text's pieces between "/" as the host names of one directory.
    std::vector<std::string> host_names;
    size_t start = 0;
    while (start <= text.size() && host_names.size() < 32) {
        size_t end = text.find('/', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string piece(text.substr(start, end - start));
        if (!piece.empty() && piece.find('\0') == std::string::npos && piece != "." &&
            piece != "..")
            host_names.push_back(piece);
        start = end + 1;
    }
    std::sort(host_names.begin(), host_names.end());
    host_names.erase(std::unique(host_names.begin(), host_names.end()), host_names.end());
    const std::vector<pc::dos::DirectoryEntry> entries = pc::dos::ListedEntries(host_names);
    FUZZ_CHECK(entries.size() == host_names.size(), "every host name is listed");
    std::set<std::string> listed;
    for (const pc::dos::DirectoryEntry& entry : entries) {
        const std::string& shown = entry.listed_name;
        FUZZ_CHECK(listed.insert(pc::dos::DosUpper(shown)).second,
                   "no two entries are listed under names that differ only in case");
        const size_t dot = shown.rfind('.');
        FUZZ_CHECK(!shown.empty() && (dot == std::string::npos ? shown.size() : dot) <= 8 &&
                       (dot == std::string::npos || shown.size() - dot - 1 <= 3),
                   "a listed name has at most eight characters and three after its dot");
        FUZZ_CHECK(pc::dos::FindTypedName(entries, shown) == &entry,
                   "a listed name typed finds its own entry");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Tree tree;
    tree.Rebuild();
    std::map<char, pc::dos::DriveMapping> drives;
    drives['C'] = {tree.drive.string(), std::nullopt, true};
    std::string problem;
    Dos dos(drives, (tree.drive / "PICS").string(), problem);
    FUZZ_CHECK(problem.empty(), "the tree is drive C");

    const std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t at = 0;
    for (int operations = 0; at < input.size() && operations < 16; ++operations) {
        const uint8_t operation = static_cast<uint8_t>(input[at++]);
        size_t end = input.find('\n', at);
        if (end == std::string_view::npos) end = input.size();
        const std::string name(input.substr(at, end - at));
        at = end + 1;
        try {
            switch (operation % 7) {
                case 0:
                    CheckOpen(dos, tree, name);
                    break;
                case 1:
                    CheckSearch(dos, name,
                                operation & 0x10 ? pc::dos::kDirectory : pc::dos::kNormal);
                    break;
                case 2:
                    CheckCreate(dos, tree, name);
                    break;
                case 3:
                    CheckRename(dos, tree, name);
                    break;
                case 4:
                    dos.Delete(name);
                    break;
                case 5:
                    FUZZ_CHECK(pc::dos::ParseDosPath(name).has_value() == !ColonOutOfPlace(name),
                               "a path is malformed only by a colon out of place");
                    break;
                default:
                    CheckNames(name);
                    break;
            }
        } catch (const pc::NumberedError& error) {
            // A: and B: are floppy drives without a disk; drive C is healthy.
            FUZZ_CHECK(error.number() == pc::dos::kDiskNotReady && NamesFloppyDrive(name),
                       "the only critical disk error is an empty floppy drive's");
        }
    }
    FUZZ_CHECK(tree.OutsideIntact(), "nothing outside the drive changes");
    FUZZ_CHECK(DirectoriesAndReadOnlyFileKept(tree), "directories and a read-only file stay");
    return 0;
}
