// Temporary output files removed when the program is interrupted (SIGINT, SIGTERM, SIGHUP).
// Each temporary file is registered from just before its creation until its rename or removal,
// and the handler removes whatever is registered before the signal takes its usual effect.
// A creation is never interrupted by the handler in its own thread: the signals are held back
// around it.
#pragma once

#include <signal.h>

#include <string>

namespace queldar::cli {

// Installs the handlers; once per process, in the main thread, before any worker starts.
void InstallInterruptCleanup();

// While one exists, the calling thread does not take the three signals (they wait), and
// threads started meanwhile never take them; afterwards the thread's signal mask is as before.
class InterruptsHeldBack {
public:
    InterruptsHeldBack();
    ~InterruptsHeldBack();
    InterruptsHeldBack(const InterruptsHeldBack&) = delete;
    InterruptsHeldBack& operator=(const InterruptsHeldBack&) = delete;

private:
    sigset_t before_;
};

// A slot in the registry for one temporary file at a time.
class TemporaryName {
public:
    TemporaryName() = default;
    TemporaryName(const TemporaryName&) = delete;
    TemporaryName& operator=(const TemporaryName&) = delete;
    ~TemporaryName() { Release(); }

    // Before the file is created, with the interruptions held back until Created or Release.
    // False when the program is being interrupted or the registry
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
