// The boundary between the program and its archive module (queldar-archives.so), which reads
// zip, tar, and gzip, bzip2 or xz compression through libarchive, so that only a run that
// meets such a file loads libarchive and the libraries it needs. The program carries a C++
// runtime of its own and the module has the system's, so only plain data crosses: the module
// throws nothing and uses no C++ types, the program's callbacks never throw, and each member's
// bytes come in a buffer of malloc's that the receiver then owns and frees.
#pragma once

#include <cstddef>
#include <cstdint>

namespace queldar::archive {

inline constexpr const char* kArchiveModule = "queldar-archives.so";

// How a member's bytes came out of the archive.
enum class MemberData : int32_t {
    Whole,     // all of them, in `data` (null when there are none)
    TooLarge,  // more than the member may unpack to; `data` is null
    Damaged,   // they cannot be unpacked; `problem` says why, `data` is null
};

struct ArchiveMember {
    // The path as the archive records it, UTF-8 where the archive says so; null for the one
    // file of a compressed file.
    const char* path;
    int32_t has_modified;
    int64_t modified;  // seconds since 1970-01-01 00:00 UTC
    // Whether the program judged its first bytes a container's (its limit is then the larger).
    int32_t container;
    MemberData outcome;
    uint8_t* data;  // malloc's; the receiver frees it
    uint64_t size;
    const char* problem;  // null unless Damaged
};

// What a reading needs from the program. The callbacks never throw.
struct ArchiveReading {
    // Whether `head`, a member's first bytes, starts a container (nonzero), which may then
    // unpack to `largest_member_bytes`; any other member stops at `largest_picture_bytes`.
    int32_t (*is_container)(const uint8_t* head, size_t size, void* context);
    // Takes one member; returns nonzero to stop the reading.
    int32_t (*take_member)(const ArchiveMember* member, void* context);
    void* context;
    uint64_t sniff_bytes;
    uint64_t largest_member_bytes;
    uint64_t largest_picture_bytes;
    int32_t one_compressed_file;  // the whole stream is one file, not an archive
};

enum class ArchiveOutcome : int32_t {
    Read,        // every member was handed over (or the program stopped the reading)
    CutShort,    // some members were handed over, then damage ended it; `problem` says what
    Unreadable,  // nothing could be read; `problem` says why
};

// The longest problem a module call gives, its final NUL included.
inline constexpr size_t kArchiveProblemSize = 512;

}  // namespace queldar::archive

extern "C" {
// Reads the archive or compressed file `bytes`, handing each regular file to the program.
queldar::archive::ArchiveOutcome queldar_read_archive(
    const uint8_t* bytes, size_t size, const queldar::archive::ArchiveReading* reading,
    char* problem, size_t problem_size);
// Unpacks up to `wanted` bytes of the start of the compressed file `bytes` into `into`: how
// many it unpacked, or -1 with `problem` set.
int64_t queldar_unpack_start(const uint8_t* bytes, size_t size, uint8_t* into, size_t wanted,
                             char* problem, size_t problem_size);
}
