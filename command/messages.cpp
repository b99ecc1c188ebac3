#include "command/messages.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "pc/dos/dos.h"

namespace command {
namespace {

char DriveLetterOf(const pc::dos::Dos& dos, std::string_view name) {
    if (name.size() >= 2 && name[1] == ':') {
        const char c = name[0];
        if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
        if (c >= 'A' && c <= 'Z') return c;
    }
    return dos.current_drive_letter();
}

}  // namespace

void Say(std::string_view text) {
    std::string line(text);
    line += '\n';
    size_t done = 0;
    while (done < line.size()) {
        const ssize_t put = write(STDOUT_FILENO, line.data() + done, line.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return;  // nobody is listening; the command still runs
        done += static_cast<size_t>(put);
    }
}

void SayDiskError(const pc::dos::Dos& dos, int number, std::string_view name) {
    const std::string drive = std::string("Drive ") + DriveLetterOf(dos, name) + ":";
    switch (number) {
        case pc::dos::kDiskNotReady:
            Say(drive + " is not ready.");
            return;
        case pc::dos::kPermissionDenied:
            Say(drive + " is write-protected.");
            return;
        case pc::dos::kDiskMediaError:
            Say(drive + " holds a disk that cannot be read.");
            return;
        case pc::dos::kDeviceIoError:
            Say(drive + " failed to read or write.");
            return;
        default:
            Say(drive + " failed (disk error " + std::to_string(number) + ").");
            return;
    }
}

}  // namespace command
