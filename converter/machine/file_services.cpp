#include "converter/machine/file_services.h"

#include <array>
#include <vector>

#include "converter/machine/console.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/numbers.h"
#include "converter/machine/program_services.h"
#include "converter/picture/memory_image_header.h"
#include "pc/dos/dos.h"
#include "pc/dos/scoped.h"
#include "pc/pc.h"

namespace queldar {
namespace {

constexpr int kListingCellColumns = 18;

// The part of a name before its last directory separator or drive colon, kept with it.
std::string DirectoryPart(std::string_view name) {
    const size_t at = name.find_last_of("\\/:");
    return at == std::string_view::npos ? "" : std::string(name.substr(0, at + 1));
}

std::string PaddedTo(std::string text, size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// Runs a search over every entry that matches, with a transfer area of its own.
template <typename Visit>
uint16_t ForEachMatch(pc::dos::Dos& dos, std::string_view pattern, uint8_t attribute, Visit visit) {
    pc::dos::ScopedSearchRecord search(dos);
    uint16_t code = dos.FindFirst(pattern, attribute);
    const uint16_t first = code;
    while (code == 0) {
        visit(search.record());
        code = dos.FindNext();
    }
    return first;
}

}  // namespace

void FileServices::ListFiles(std::string_view pattern) {
    if (!pc::dos::IsValidDosPattern(pattern)) RaiseError(kBadFileName);
    std::string completed = UpperCase(pattern);
    int drive = dos_.current_drive();
    if (completed.size() >= 2 && completed[1] == ':') {
        drive = completed[0] - 'A';
        completed.erase(0, 2);
    }
    if (drive < 0 || drive >= 26) RaiseError(kBadFileName);
    if (!dos_.DriveExists(drive)) RaiseError(kDeviceUnavailable);
    const std::string letter(1, static_cast<char>('A' + drive));
    const std::string current = dos_.CurrentDirectory(drive);
    // The search goes from the drive's current directory itself: the name shown for it can
    // stand for another directory by the time it would be looked up again (an alias is
    // numbered among its siblings, which other programs may add or remove meanwhile).
    const std::string search = letter + ":" + (completed.empty() ? "\\" + current : completed);

    console_.PrintLine(letter + ":\\" + current);
    const uint16_t found =
        ForEachMatch(dos_, search, pc::dos::kDirectory, [&](const pc::dos::FindRecord& entry) {
            const std::string name = entry.name();
            const size_t dot = name.find('.');
            const std::string base = name.substr(0, dot);
            const std::string extension = dot == std::string::npos ? "" : name.substr(dot);
            const bool directory = entry.attribute() == pc::dos::kDirectory;
            console_.Print(PaddedTo(base, 8) + PaddedTo(extension, 4) +
                           (directory ? "<DIR> " : "      "));
            if (console_.CursorColumn() - 1 + kListingCellColumns >= Console::kColumns)
                console_.NewLine();
        });
    if (found != 0) RaiseError(kFileNotFound);
    console_.NewLine();

    const pc::dos::FreeSpace space = dos_.GetFreeSpace(drive + 1);
    const uint32_t free_bytes =
        uint32_t{space.sectors_per_cluster} * space.bytes_per_sector * space.free_clusters;
    std::string line(1, ' ');
    line += std::to_string(free_bytes);
    line += " Bytes free";
    console_.PrintLine(line);
}

void FileServices::DeleteFiles(std::string_view name) {
    if (!pc::dos::IsValidDosPattern(name)) RaiseError(kBadFileName);
    const std::string directory = DirectoryPart(name);
    std::vector<std::string> matches;
    const uint16_t found = ForEachMatch(
        dos_, name, pc::dos::kNormal,
        [&](const pc::dos::FindRecord& entry) { matches.push_back(directory + entry.name()); });
    if (found != 0 || matches.empty()) RaiseError(kFileNotFound);
    for (const std::string& match : matches) {
        const uint16_t code = dos_.Delete(match);
        if (code == pc::dos::kAccessDenied) RaiseError(kPathFileAccessError);
        if (code != 0) RaiseError(kFileNotFound);
    }
}

const std::string& FileServices::comspec() const {
    if (!comspec_) comspec_ = comspec_source_ ? comspec_source_() : std::string();
    return *comspec_;
}

void FileServices::CloseAllFiles() {
    // Every file the services open is closed by its scope, on errors too: none is left.
}

void FileServices::SaveMemoryImage(std::string_view name, uint16_t segment, uint16_t offset,
                                   uint16_t length) {
    if (!pc::dos::IsValidDosName(name)) RaiseError(kBadFileName);
    dos_.RecountUsedSpace();  // other programs may have filled the disk since the last save
    uint16_t handle = 0;
    const uint16_t created = dos_.Create(name, pc::dos::kNormal, handle);
    if (created == pc::dos::kPathNotFound) RaiseError(kPathNotFound);
    if (created != 0) RaiseError(kPathFileAccessError);
    pc::dos::ScopedHandle file(dos_, handle);  // closed on every way out

    const std::array<uint8_t, 7> header_bytes = MemoryImageHeader(segment, offset, length);
    std::vector<uint8_t> bytes(header_bytes.begin(), header_bytes.end());
    const size_t header = bytes.size();
    bytes.resize(header + length);
    pc_.memory.ReadBlock(segment, offset, bytes.data() + header, length);

    auto write_all = [&](const uint8_t* data, uint16_t count) {
        uint16_t written = 0;
        const uint16_t code = dos_.Write(handle, data, count, written);
        return code == 0 && written == count;
    };
    const bool complete = write_all(bytes.data(), static_cast<uint16_t>(header)) &&
                          write_all(bytes.data() + header, length);
    const bool closed = file.Close() == 0;  // a write the file system reports only now
    if (!complete || !closed) RaiseError(kDiskFull);
}

}  // namespace queldar
