// The drive settings handed on to a program that this one starts, so that it meets the same
// drives, capacities and current directory.
#include "pc/dos/dos.h"
#include "pc/dos/dos_state.h"

namespace pc::dos {

std::vector<std::pair<std::string, std::string>> Dos::DriveSettings() const {
    std::vector<std::pair<std::string, std::string>> settings;
    for (int letter = 0; letter < 26; ++letter) {
        const Drive& drive = state_->drives[static_cast<size_t>(letter)];
        const std::string name = std::string("PC_DRIVE_") + static_cast<char>('A' + letter);
        const bool mapped = drive.kind == DriveKind::kMapped;
        settings.emplace_back(name, mapped ? drive.root : "");
        settings.emplace_back(name + "_SIZE", mapped && drive.capacity_bytes
                                                  ? std::to_string(*drive.capacity_bytes)
                                                  : "");
    }
    // The used space counted so far, and counted on by the program started.
    settings.emplace_back(SpaceLedger::kVariable,
                          state_->ledger ? std::to_string(state_->ledger->fd()) : "");
    return settings;
}

std::string Dos::HostCurrentDirectory() const {
    const Drive& drive = state_->drives[static_cast<size_t>(state_->current_drive)];
    std::string path = drive.root;
    for (const std::string& part : drive.current) {
        if (path.empty() || path.back() != '/') path += '/';
        path += part;
    }
    return path.empty() ? "/" : path;
}

}  // namespace pc::dos
