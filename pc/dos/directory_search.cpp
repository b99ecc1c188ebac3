// The directory search: FindFirst takes the matches of a pattern in one directory and leaves
// the first in the disk transfer area; FindNext continues from the record found there. The
// record's 21 reserved bytes hold the drive letter, the pattern's fixed form, the search's
// number and how far it has got.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "pc/dos/directory.h"
#include "pc/dos/dos.h"
#include "pc/dos/dos_state.h"
#include "pc/dos/host_errors.h"
#include "pc/dos/names.h"
#include "pc/dos/paths.h"
#include "pc/errors.h"

namespace pc::dos {
namespace {

// Offsets in the record.
constexpr size_t kDriveAt = 0;
constexpr size_t kPatternAt = 1;  // 11 bytes
constexpr size_t kSearchIdAt = 12;
constexpr size_t kNextIndexAt = 16;
constexpr size_t kAttributeAt = 21;
constexpr size_t kTimeAt = 22;
constexpr size_t kDateAt = 24;
constexpr size_t kSizeAt = 26;
constexpr size_t kNameAt = 30;
constexpr size_t kNameBytes = 13;

void Put16(FindRecord& record, size_t at, uint16_t value) {
    record.bytes[at] = static_cast<uint8_t>(value);
    record.bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void Put32(FindRecord& record, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) record.bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t Get32(const FindRecord& record, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(record.bytes[at + i]) << (8 * i);
    return value;
}

// DOS keeps time as hours, minutes and two-second steps, and dates from 1980 on.
void PutTimestamp(FindRecord& record, time_t when) {
    struct tm local {};
    if (localtime_r(&when, &local) == nullptr || local.tm_year < 80) {
        Put16(record, kTimeAt, 0);
        Put16(record, kDateAt, (1 << 5) | 1);  // 1 January 1980
        return;
    }
    const int year = std::min(local.tm_year - 80, 127);
    Put16(record, kTimeAt,
          static_cast<uint16_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2)));
    Put16(record, kDateAt,
          static_cast<uint16_t>((year << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday));
}

// The pattern in the fixed eleven-character form, as DOS keeps it in the reserved bytes.
void PutPattern(FindRecord& record, std::string_view pattern) {
    const size_t dot = pattern.rfind('.');
    const std::string_view name = pattern.substr(0, dot);
    const std::string_view extension =
        dot == std::string_view::npos ? std::string_view() : pattern.substr(dot + 1);
    for (size_t i = 0; i < 11; ++i) record.bytes[kPatternAt + i] = ' ';
    for (size_t i = 0; i < 8 && i < name.size(); ++i) record.bytes[kPatternAt + i] = name[i];
    for (size_t i = 0; i < 3 && i < extension.size(); ++i)
        record.bytes[kPatternAt + 8 + i] = extension[i];
}

std::optional<FindRecord> RecordOf(const std::string& directory, const DirectoryEntry& entry,
                                   uint8_t attribute) {
    struct stat info {};
    const EntryType type = TypeOf(JoinHostPath(directory, entry.host_name), info);
    if (type == EntryType::kDirectory && !(attribute & kDirectory)) return std::nullopt;
    if (type != EntryType::kFile && type != EntryType::kDirectory) return std::nullopt;
    FindRecord record;
    uint8_t dos_attribute = type == EntryType::kDirectory ? kDirectory : kArchive;
    if ((info.st_mode & 0222) == 0 && type == EntryType::kFile) dos_attribute |= kReadOnly;
    record.bytes[kAttributeAt] = dos_attribute;
    PutTimestamp(record, info.st_mtime);
    const uint64_t size = type == EntryType::kFile ? static_cast<uint64_t>(info.st_size) : 0;
    Put32(record, kSizeAt, static_cast<uint32_t>(std::min<uint64_t>(size, 0xFFFFFFFFu)));
    const std::string& name = entry.listed_name;
    for (size_t i = 0; i < kNameBytes - 1 && i < name.size(); ++i)
        record.bytes[kNameAt + i] = static_cast<uint8_t>(name[i]);
    return record;
}

}  // namespace

uint32_t FindRecord::size() const {
    return Get32(*this, kSizeAt);
}

std::string FindRecord::name() const {
    std::string name;
    for (size_t i = 0; i < kNameBytes && bytes[kNameAt + i] != 0; ++i)
        name += static_cast<char>(bytes[kNameAt + i]);
    return name;
}

uint16_t Dos::FindFirst(std::string_view pattern, uint8_t attribute) {
    pattern = UpToZero(pattern);
    if (pattern.empty()) return kFileNotFound;
    Location location;
    if (const uint16_t error = ResolveLocation(*state_, pattern, location); error != kOk)
        return error;
    const std::string& last = location.last;
    if (last.empty()) return kPathNotFound;
    if (!IsValidDosPattern(last)) return kFileNotFound;

    std::vector<DirectoryEntry> entries;
    if (const int error = ReadHostDirectory(location.directory, entries); error != 0) {
        if (error == EIO) throw NumberedError(kDeviceIoError);
        return kPathNotFound;
    }
    Search search;
    search.id = state_->next_search_id++;
    if (HasWildcard(last)) {
        for (const DirectoryEntry& entry : entries) {
            if (!MatchesPattern(last, entry.listed_name)) continue;
            if (auto record = RecordOf(location.directory, entry, attribute)) {
                search.records.push_back(*record);
                search.host_paths.push_back(JoinHostPath(location.directory, entry.host_name));
            }
        }
    } else {
        // A plain name finds what Open would open under it.
        const HostEntry host = LookUp(location, &entries);
        const auto named = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
            return entry.host_name == host.host_name;
        });
        if (host.type != EntryType::kMissing && named != entries.end()) {
            if (auto record = RecordOf(location.directory, *named, attribute)) {
                search.records.push_back(*record);
                search.host_paths.push_back(host.host_path);
            }
        }
    }
    if (search.records.empty()) return HasWildcard(last) ? kNoMoreFiles : kFileNotFound;
    for (size_t index = 0; index < search.records.size(); ++index) {
        FindRecord& record = search.records[index];
        record.bytes[kDriveAt] = static_cast<uint8_t>('A' + location.drive);
        PutPattern(record, last);
        Put32(record, kSearchIdAt, search.id);
        Put32(record, kNextIndexAt, static_cast<uint32_t>(index + 1));
        record.bytes[20] = attribute;
    }
    *dta_ = search.records.front();
    state_->searches.push_back(std::move(search));
    if (state_->searches.size() > DosState::kSearchesKept) state_->searches.pop_front();
    return kOk;
}

uint16_t Dos::FindNext() {
    const uint32_t id = Get32(*dta_, kSearchIdAt);
    const uint32_t next = Get32(*dta_, kNextIndexAt);
    const auto search = std::find_if(state_->searches.begin(), state_->searches.end(),
                                     [&](const Search& kept) { return kept.id == id; });
    if (search == state_->searches.end() || next >= search->records.size()) return kNoMoreFiles;
    *dta_ = search->records[next];
    return kOk;
}

std::optional<std::string> FoundHostPath(const DosState& state, const FindRecord& record) {
    const uint32_t id = Get32(record, kSearchIdAt);
    const uint32_t index = Get32(record, kNextIndexAt) - 1;
    for (const Search& search : state.searches) {
        if (search.id == id && index < search.host_paths.size()) return search.host_paths[index];
    }
    return std::nullopt;
}

}  // namespace pc::dos
