// The terminal while the PC uses it: keys raw and unechoed, the cursor hidden, terminating
// signals caught. Every change is pushed with its undo, and the undos run in reverse order
// exactly once: on Restore(), in the destructor, at exit(), and, as an emergency restore,
// before a crash signal (SIGSEGV, SIGABRT, ...) is raised again.
//
// Signal handlers only note the signal and write a byte into a pipe, which the waiting read
// loop watches next to the keyboard.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pc {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
    int cell_width_px = 10;  // what a terminal that does not report pixels is assumed to have
    int cell_height_px = 20;
};

class TerminalSession {
public:
    // Takes over the terminal of standard input (output goes to standard output when that is
    // the terminal, else to /dev/tty). Returns nullptr and says why when that is impossible.
    static std::unique_ptr<TerminalSession> Open(std::string& problem);
    ~TerminalSession();
    TerminalSession(const TerminalSession&) = delete;
    TerminalSession& operator=(const TerminalSession&) = delete;

    // Gives the terminal back as it was found (echo, line mode, cursor, colours). Only once.
    void Restore();
    bool restored() const { return restored_; }

    void Write(std::string_view bytes) const;
    TerminalSize Size() const;

    int input_fd() const { return input_fd_; }
    // Readable when a signal arrived; DrainSignals() empties it.
    int signal_fd() const;
    void DrainSignals() const;
    // The terminating signal noted (SIGINT, SIGTERM, SIGHUP), or 0.
    int PendingTermination() const;
    // Whether the window changed size since the last call.
    bool TakeWindowChange() const;
    // Whether a stop was asked for from outside (SIGTSTP) since the last call.
    bool TakeStopRequest() const;
    // Whether the program was continued after a stop it could not see (SIGSTOP): the shell
    // may have changed the terminal meanwhile. Since the last call.
    bool TakeContinued() const;

    // Stops the program as a shell's job: the terminal as it was found while it is stopped,
    // raw again (and to be drawn afresh) once it continues.
    void Suspend();
    // The terminal ours again after a stop: raw, the cursor hidden.
    void Resume();

private:
    TerminalSession() = default;
    void PushUndo(std::function<void()> undo) { undos_.push_back(std::move(undo)); }

    void EnterRawMode() const;

    int input_fd_ = 0;
    int output_fd_ = 1;
    bool restored_ = false;
    std::vector<std::function<void()>> undos_;
};

}  // namespace pc
