// Temporary output files removed when the program is interrupted (SIGINT, SIGTERM, SIGHUP):
// each is registered while it exists under its temporary name, and the signal handler unlinks
// whatever is registered before the signal takes its usual effect.
#pragma once

#include <string>

namespace queldar::cli {

// Installs the handlers; once per process, before any worker starts.
void InstallInterruptCleanup();

// A slot in the registry for one temporary file at a time. Registering copies the path into
// memory that the handler may read; Release must follow the rename or removal of the file.
class TemporaryName {
public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { Release(); }

    // False when the registry is full (the caller then writes no temporary file).
    bool Register(const std::string& path);
    void Release();

private:
    int slot_ = -1;
};

}  // namespace queldar::cli
