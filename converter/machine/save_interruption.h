// A save that a signal interrupts ends cleanly and soon. While a SaveInterruption lives, SIGINT,
// SIGTERM, SIGHUP and SIGQUIT (and the break key, which the command's wait reports) are noted
// instead of ending the program at once: the command that runs is waited for, and given 2 s
// to end before it is ended (RunCommand's wait), no further command starts, and the save stops
// by throwing BreakRequested with 128 + the signal, which removes its work files and gives the
// encoder its stored name back on the way out. One exists at a time.
#pragma once

#include <csignal>

namespace queldar {

class SaveInterruption {
public:
    SaveInterruption();
    // The signals' earlier handling comes back; a signal noted and not acted on yet (it came
    // after the save's last look) is raised again, to be handled as it would have been.
    ~SaveInterruption();
    SaveInterruption(const SaveInterruption&) = delete;
    SaveInterruption& operator=(const SaveInterruption&) = delete;

    // The signal noted during the save, 0 when none (or when no save runs).
    static int Noted();
    // Readable once a signal is noted; -1 when no save runs.
    static int WakeDescriptor();
    // Notes a signal that did not come as one (the break key: SIGINT).
    static void Note(int signal_number);
    // Throws BreakRequested(128 + the signal) when one is noted.
    static void StopIfNoted();

private:
    struct sigaction previous_[4];
};

}  // namespace queldar
