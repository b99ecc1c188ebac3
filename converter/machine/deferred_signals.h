// Holds back SIGINT, SIGTERM, SIGHUP and SIGQUIT for as long as an object lives: a save that
// renames the encoder for its run is never cut half-way, and a signal that arrived meanwhile takes
// effect when the object ends.
#pragma once

#include <csignal>

namespace queldar {

class DeferredSignals {
public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

private:
    sigset_t previous_;
};

}  // namespace queldar
