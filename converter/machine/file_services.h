// The file, listing, command and memory-image services: a directory listing on the console,
// deleting files, running a command line through the command processor, closing files and
// saving a block of memory behind a 7-byte header.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {
struct Pc;
namespace dos {
class Dos;
}
}  // namespace pc

namespace queldar {

class Console;

class FileServices {
public:
    static constexpr size_t kLongestCommandLine = 124;

    FileServices(pc::Pc& pc, pc::dos::Dos& dos, Console& console, std::string comspec)
        : pc_(pc), dos_(dos), console_(console), comspec_(std::move(comspec)) {}

    void ListFiles(std::string_view pattern);  // errors 53, 64, 68 and disk failures
    void DeleteFiles(std::string_view name);   // errors 53, 75 and disk failures
    // Returns the command processor's exit status: 0 when the command did what it was asked,
    // a program's own status, 128 + N for a program ended by signal N (a program takes the
    // processor's place, so that is the process ending by the signal), 1 for a failed command;
    // kCommandNotFinished when it could not be waited for.
    // Errors 5 (line too long), 7, 106 (cannot be started).
    int RunCommand(std::string_view line);
    static constexpr int kCommandNotFinished = 255;
    void CloseAllFiles();
    void SaveMemoryImage(std::string_view name, uint16_t segment, uint16_t offset,
                         uint16_t length);  // errors 61, 76, 64 and disk failures

    const std::string& comspec() const { return comspec_; }

private:
    pc::Pc& pc_;
    pc::dos::Dos& dos_;
    Console& console_;
    std::string comspec_;  // COMSPEC of the PC's environment; empty when it has none
};

}  // namespace queldar
