// Temporary output files removed when the program is interrupted (SIGINT, SIGTERM, SIGHUP).
// The signals are handled by the main thread alone, which does no file work of its own; each
// temporary file is registered from just before its creation until its rename or removal, and
// the handler removes whatever is registered before the signal takes its usual effect.
#pragma once

#include <string>

namespace queldar::cli {

// Installs the handlers; once per process, in the main thread, before any worker starts.
void InstallInterruptCleanup();

// While one exists, the calling thread does not take the three signals; threads started
// meanwhile never take them.
class InterruptsHeldBack {
public:
    InterruptsHeldBack();
    ~InterruptsHeldBack();
    InterruptsHeldBack(const InterruptsHeldBack&) = delete;
    InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;
};

// A slot in the registry for one temporary file at a time.
class TemporaryName {
public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { Release(); }

    // Before the file is created. False when the program is being interrupted or the registry
    // is full: the file must then not be created.
    bool Reserve(const std::string& path);
    // The file exists now (or its creation failed and Release follows).
    void Created();
    // After the rename or removal of the file.
    void Release();

private:
    int slot_ = -1;
};

}  // namespace queldar::cli
