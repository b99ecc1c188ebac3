// DOS on the host: drives mapped to host directories, DOS names and paths (code page 437),
// file handles, the directory search with its disk transfer area, free space and the
// critical disk errors. Every program on the PC (converter, encoder, command processor) gets
// the same view of the drives from the same settings, inherited through the environment.
//
// Calls return a DOS error code (0 on success), as int 21h does in AX with the carry flag.
// A critical disk error (drive not ready, write-protected, general failure) does not come
// back as a code: it throws pc::NumberedError with the run-time error number at once.
// Names are DOS byte strings; a zero byte ends a name, as DOS reads it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace pc::dos {

// DOS error codes.
enum ErrorCode : uint16_t {
    kOk = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kTooManyOpenFiles = 4,
    kAccessDenied = 5,
    kInvalidHandle = 6,
    kInvalidDrive = 15,
    kNoMoreFiles = 18,
};

// Run-time error numbers of the critical disk errors.
enum CriticalError : int {
    kDeviceFault = 25,
    kDeviceIoError = 57,
    kDeviceUnavailable = 68,
    kPermissionDenied = 70,  // write-protected
    kDiskNotReady = 71,
    kDiskMediaError = 72,
};

enum Attribute : uint8_t {
    kNormal = 0x00,
    kReadOnly = 0x01,
    kHidden = 0x02,
    kSystem = 0x04,
    kDirectory = 0x10,
    kArchive = 0x20,
};

// The 43-byte record that find-first and find-next fill in the disk transfer area: 21 bytes
// that DOS keeps for itself (here: which search, and how far it has got), the attribute at
// 21, time at 22, date at 24, size (32 bits, little-endian) at 26, the name at 30 (zero-ended).
struct FindRecord {
    std::array<uint8_t, 43> bytes{};
    uint8_t attribute() const { return bytes[21]; }
    uint32_t size() const;
    std::string name() const;  // the DOS name as listed (upper case, 8.3 or alias)
};

struct FreeSpace {
    uint16_t sectors_per_cluster = 0;
    uint16_t free_clusters = 0;
    uint16_t bytes_per_sector = 0;
    uint16_t total_clusters = 0;
};

// One drive letter: the host directory behind it, and an optional capacity in bytes.
struct DriveMapping {
    std::string host_root;                   // absolute host path, no trailing slash but "/"
    std::optional<uint64_t> capacity_bytes;  // PC_DRIVE_X_SIZE
    bool explicitly_mapped = false;          // set by PC_DRIVE_X (C: may be the default "/")
};

// Open modes (access in bits 0..1).
enum OpenAccess : uint8_t { kRead = 0, kWrite = 1, kReadWrite = 2 };

class Dos {
public:
    // The drives from PC_DRIVE_A .. PC_DRIVE_Z and PC_DRIVE_X_SIZE in `environment` (as
    // getenv would see it), and the current drive and directory from the host working
    // directory. Returns nothing and sets `problem` when no drive holds the working directory.
    static std::unique_ptr<Dos> FromEnvironment(std::string& problem);
    Dos(std::map<char, DriveMapping> drives, const std::string& host_working_directory,
        std::string& problem);
    ~Dos();
    Dos(const Dos&) = delete;
    Dos& operator=(const Dos&) = delete;

    int current_drive() const;                         // 0 = A
    char current_drive_letter() const { return static_cast<char>('A' + current_drive()); }
    bool DriveExists(int drive) const;                 // 0 = A
    // The drive's current directory as DOS shows it, without drive and leading "\"; "" for
    // the root; upper case.
    std::string CurrentDirectory(int drive) const;

    uint16_t Create(std::string_view name, uint8_t attribute, uint16_t& handle);
    uint16_t Open(std::string_view name, uint8_t mode, uint16_t& handle);
    uint16_t Close(uint16_t handle);
    // Short counts are how end of file and a full disk show.
    uint16_t Read(uint16_t handle, void* buffer, uint16_t count, uint16_t& bytes_read);
    uint16_t Write(uint16_t handle, const void* buffer, uint16_t count, uint16_t& bytes_written);
    uint16_t Delete(std::string_view name);
    // Renames within a directory; new_name may carry a drive and path, which must agree.
    uint16_t Rename(std::string_view old_name, std::string_view new_name);

    // The disk transfer area: where FindFirst and FindNext leave their record.
    FindRecord* disk_transfer_area() const { return dta_; }
    void set_disk_transfer_area(FindRecord* record) { dta_ = record ? record : &default_dta_; }
    // attribute 0: normal files; with kDirectory directories too (never hidden or system).
    uint16_t FindFirst(std::string_view pattern, uint8_t attribute);
    uint16_t FindNext();

    // drive_number: 0 = current, 1 = A, ... Unknown drive: sectors_per_cluster = 0xFFFF.
    FreeSpace GetFreeSpace(int drive_number);

    // The host path of an existing regular file named by a DOS name (for starting programs).
    std::optional<std::string> HostPathOfFile(std::string_view name);

private:
    struct State;
    std::unique_ptr<State> state_;
    FindRecord default_dta_;
    FindRecord* dta_ = &default_dta_;
};

}  // namespace pc::dos
