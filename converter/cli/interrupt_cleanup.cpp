#include "converter/cli/interrupt_cleanup.h"

#include <linux/limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace queldar::cli {
namespace {

// Two temporaries per worker at most (the memory-image pair), for up to 512 workers.
constexpr int kSlots = 1024;

enum SlotState : int { kFree, kTaken, kNamed };

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

constinit Slot slots[kSlots];

void RemoveTemporaries(int signal_number) {
    for (Slot& slot : slots)
        if (slot.state.load(std::memory_order_acquire) == kNamed) unlink(slot.path);
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

}  // namespace

void InstallInterruptCleanup() {
    struct sigaction action {};
    action.sa_handler = RemoveTemporaries;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, number);
    for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

bool TemporaryName::Register(const std::string& path) {
    Release();
    if (path.size() >= PATH_MAX) return false;
    for (int i = 0; i < kSlots; ++i) {
        int expected = kFree;
        if (!slots[i].state.compare_exchange_strong(expected, kTaken)) continue;
        std::memcpy(slots[i].path, path.c_str(), path.size() + 1);
        slots[i].state.store(kNamed, std::memory_order_release);
        slot_ = i;
        return true;
    }
    return false;
}

void TemporaryName::Release() {
    if (slot_ < 0) return;
    slots[slot_].state.store(kFree, std::memory_order_release);
    slot_ = -1;
}

}  // namespace queldar::cli
