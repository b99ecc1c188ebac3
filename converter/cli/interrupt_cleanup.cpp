#include "converter/cli/interrupt_cleanup.h"

#include <linux/limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace queldar::cli {
namespace {

// Named temporaries exist only where a file system has no unnamed files, or for a moment when
// an output is replaced: two per worker at most (the memory-image pair) for up to 512
// workers, and as many again for the pictures that wait for their names.
constexpr int kSlots = 2048;

enum SlotState : int { kFree, kTaken, kCreating, kNamed };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX] = {};
};

// Constant-initialised: the 8 MiB stay untouched until used.
constinit Slot slots[kSlots];
constinit std::atomic<bool> interrupted{false};

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

sigset_t HeldSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int number : kSignals) sigaddset(&set, number);
    return set;
}

void RemoveTemporaries(int signal_number) {
    interrupted.store(true);
    for (Slot& slot : slots) {
        // A file being created is waited for: its thread is not this one (it holds the
        // signals back meanwhile) and finishes its open soon, and then its file is here to
        // remove.
        int state = slot.state.load();
        while (state == kCreating) state = slot.state.load();
        if (state == kNamed) unlink(slot.path);
    }
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaries;
    action.sa_mask = HeldSignals();
    for (int number : kSignals) sigaction(number, &action, nullptr);
}

InterruptsHeldBack::InterruptsHeldBack() {
    const sigset_t set = HeldSignals();
    pthread_sigmask(SIG_BLOCK, &set, &before_);
}

InterruptsHeldBack::~InterruptsHeldBack() {
    pthread_sigmask(SIG_SETMASK, &before_, nullptr);
}

bool TemporaryName::Reserve(const std::string& path) {
    Release();
    if (path.size() >= PATH_MAX) return false;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kTaken)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kCreating);
        slot_ = i;
        // Either the handler sees this slot as being created and waits for it, or this sees
        // the interruption and creates nothing.
        if (interrupted.load()) {
            Release();
            return false;
        }
        return true;
    }
    return false;
}

void TemporaryName::Created() {
    if (slot_ >= 0) slots[slot_].state.store(kNamed);
}

void TemporaryName::Release() {
    if (slot_ < 0) return;
    slots[slot_].state.store(kFree);
    slot_ = -1;
}

}  // namespace queldar::cli
