#include "converter/machine/deferred_signals.h"

namespace queldar {

DeferredSignals::DeferredSignals() {
    sigset_t held;
    sigemptyset(&held);
    sigaddset(&held, SIGINT);
    sigaddset(&held, SIGTERM);
    sigaddset(&held, SIGHUP);
    sigaddset(&held, SIGQUIT);
    sigprocmask(SIG_BLOCK, &held, &previous_);
}

DeferredSignals::~DeferredSignals() {
    sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

}  // namespace queldar
