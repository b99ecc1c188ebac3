// The converter's own DOS and video-BIOS routines: file handles with reads and writes into far
// buffers, the DAC colour registers, the directory search with the file's size, free space,
// the quiet existence test and the current drive. Arguments pass by reference; names end in
// the zero character that the caller appends.
#pragma once

#include <cstdint>
#include <string>

#include "pc/dos/dos.h"

namespace pc {
struct Pc;
}

namespace queldar {

class DosRoutines {
public:
    DosRoutines(pc::Pc& pc, pc::dos::Dos& dos) : pc_(pc), dos_(dos) {}

    void CloseHandle(const int16_t& handle);
    void CreateHandle(const std::string& name, const int16_t& attribute, int16_t& handle,
                      int16_t& error);
    void OpenHandle(const std::string& name, const int16_t& access, const int16_t& share,
                    int16_t& handle, int16_t& error);
    void ReadFarBlock(const int16_t& handle, const int32_t& count, const int16_t& segment,
                      const int16_t& offset);
    void WriteFarBlock(const int16_t& handle, const int32_t& count, const int16_t& segment,
                       const int16_t& offset);
    // The same write, telling how many bytes reached the file: a full disk shows as fewer.
    void WriteFarBlock(const int16_t& handle, const int32_t& count, const int16_t& segment,
                       const int16_t& offset, int32_t& written);
    void SetDacColour(const int16_t& index, const int16_t& red, const int16_t& green,
                      const int16_t& blue);
    void GetDacColour(const int16_t& index, int16_t& red, int16_t& green, int16_t& blue);
    void FindFirst(const std::string& name, const int16_t& attribute, int16_t& result);
    void FoundFileSize(int16_t& low, int16_t& high);
    void DriveFreeSpace(const std::string& drive, int16_t& sectors_per_cluster,
                        int16_t& free_clusters, int16_t& bytes_per_sector);
    void FileExists(const std::string& name, int16_t& flag);
    // Whether anything at all (a file, a directory, a FIFO, a link) stands under the name.
    void NameInUse(const std::string& name, int16_t& flag);
    // Renames a file without replacing anything; error is the DOS error code, 0 when done.
    void RenameFile(const std::string& old_name, const std::string& new_name, int16_t& error);
    // Puts a finished file in the place of another in one step (a link there is replaced,
    // never followed); error is the DOS error code, 0 when done.
    void ReplaceFile(const std::string& old_name, const std::string& new_name, int16_t& error);
    // Deletes one file if it is there; error is the DOS error code, 0 when done.
    void DeleteFile(const std::string& name, int16_t& error);
    void CurrentDriveLetter(std::string& drive);

    const pc::dos::FindRecord& search_record() const { return search_record_; }

private:
    pc::Pc& pc_;
    pc::dos::Dos& dos_;
    pc::dos::FindRecord search_record_;
};

}  // namespace queldar
