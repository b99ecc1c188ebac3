#include "converter/machine/save_interruption.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "pc/errors.h"

namespace queldar {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kSignalledBase = 128;

// What a signal handler may touch: a number and a pipe.
volatile sig_atomic_t g_noted = 0;
volatile sig_atomic_t g_acted_on = 0;
int g_wake[2] = {-1, -1};

void NoteSignal(int signal_number) {
    const int saved_errno = errno;
    if (g_noted == 0) g_noted = signal_number;
    const char byte = 's';
    if (g_wake[1] >= 0) {
        const ssize_t written = write(g_wake[1], &byte, 1);
        (void)written;  // a full pipe already holds a wake-up
    }
    errno = saved_errno;
}

}  // namespace

SaveInterruption::SaveInterruption() {
    g_noted = 0;
    g_acted_on = 0;
    if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    for (const int number : kSignals) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &action, &previous_[i]);
}

SaveInterruption::~SaveInterruption() {
    for (int i = 0; i < 4; ++i) sigaction(kSignals[i], &previous_[i], nullptr);
    for (int& end : g_wake) {
        if (end >= 0) close(end);
        end = -1;
    }
    const int late = g_acted_on ? 0 : g_noted;
    g_noted = 0;
    if (late != 0) raise(late);
}

int SaveInterruption::Noted() {
    return g_noted;
}

int SaveInterruption::WakeDescriptor() {
    return g_wake[0];
}

void SaveInterruption::Note(int signal_number) {
    NoteSignal(signal_number);
}

void SaveInterruption::StopIfNoted() {
    if (g_noted == 0) return;
    g_acted_on = 1;
    throw pc::BreakRequested(kSignalledBase + g_noted);
}

}  // namespace queldar
