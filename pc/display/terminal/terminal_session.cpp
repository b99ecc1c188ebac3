#include "pc/display/terminal/terminal_session.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace pc {
namespace {

constexpr char kHideCursor[] = "\x1b[?25l";
constexpr char kColoursAndCursorBack[] = "\x1b[0m\x1b[?25h";

// Signal state lives outside the session because the handlers can reach nothing else.
int g_signal_pipe[2] = {-1, -1};
volatile sig_atomic_t g_termination = 0;
volatile sig_atomic_t g_window_changed = 0;
volatile sig_atomic_t g_stop_requested = 0;
volatile sig_atomic_t g_continued = 0;
TerminalSession* g_active = nullptr;

// The emergency restore: what a crash handler may still do with async-signal-safe calls.
volatile sig_atomic_t g_emergency_armed = 0;
int g_emergency_input_fd = 0;
int g_emergency_output_fd = 1;
termios g_saved_termios{};

constexpr std::array<int, 3> kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};
constexpr std::array<int, 6> kCrashSignals = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGQUIT};
std::array<struct sigaction, kCrashSignals.size()> g_old_crash_actions{};

void WakeReader() {
    const int saved_errno = errno;
    const char byte = 's';
    if (g_signal_pipe[1] >= 0) {
        const ssize_t written = write(g_signal_pipe[1], &byte, 1);
        (void)written;  // a full pipe already holds a wake-up
    }
    errno = saved_errno;
}

void OnTermination(int signal_number) {
    g_termination = signal_number;
    WakeReader();
}

void OnWindowChange(int) {
    g_window_changed = 1;
    WakeReader();
}

void OnStopRequest(int) {
    g_stop_requested = 1;
    WakeReader();
}

void OnContinue(int) {
    g_continued = 1;
    WakeReader();
}

void OnCrash(int signal_number) {
    if (g_emergency_armed) {
        g_emergency_armed = 0;
        static constexpr char kRestore[] = "\x1b[0m\x1b[?25h\r\n";
        const ssize_t written = write(g_emergency_output_fd, kRestore, sizeof kRestore - 1);
        (void)written;
        tcsetattr(g_emergency_input_fd, TCSANOW, &g_saved_termios);
    }
    // Hand the signal on to whoever had it before (the default action, or a sanitizer).
    for (size_t i = 0; i < kCrashSignals.size(); ++i)
        if (kCrashSignals[i] == signal_number)
            sigaction(signal_number, &g_old_crash_actions[i], nullptr);
    raise(signal_number);
}

void RestoreAtExit() {
    if (g_active != nullptr) g_active->Restore();
}

void Catch(int signal_number, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal_number, &action, old);
}

termios RawMode(termios mode) {
    // Every key reaches us at once and unechoed; Ctrl-C, Ctrl-Z and Ctrl-S are keys, not
    // signals or flow control. Output processing stays as it was.
    mode.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON | ISTRIP | BRKINT | INPCK);
    mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    mode.c_cflag |= CS8;
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    return mode;
}

}  // namespace

std::unique_ptr<TerminalSession> TerminalSession::Open(std::string& problem) {
    if (g_active != nullptr) {
        problem = "the terminal is already in use by another display";
        return nullptr;
    }
    termios saved{};
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved) != 0) {
        problem = "standard input is not a terminal";
        return nullptr;
    }
    std::unique_ptr<TerminalSession> session(new TerminalSession());
    session->input_fd_ = STDIN_FILENO;
    g_active = session.get();
    session->PushUndo([] { g_active = nullptr; });

    if (!isatty(STDOUT_FILENO)) {
        const int fd = open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            problem = "the terminal cannot be written to";
            return nullptr;  // the destructor undoes what was done so far
        }
        session->output_fd_ = fd;
        session->PushUndo([fd] { close(fd); });
    }

    if (pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        problem = "no pipe for the signal handlers";
        return nullptr;
    }
    session->PushUndo([] {
        close(g_signal_pipe[0]);
        close(g_signal_pipe[1]);
        g_signal_pipe[0] = g_signal_pipe[1] = -1;
    });

    g_termination = 0;
    g_window_changed = 0;
    g_stop_requested = 0;
    g_continued = 0;
    auto old_actions = std::make_shared<std::array<struct sigaction, 6>>();
    for (size_t i = 0; i < kTerminationSignals.size(); ++i)
        Catch(kTerminationSignals[i], OnTermination, &(*old_actions)[i]);
    Catch(SIGWINCH, OnWindowChange, &(*old_actions)[3]);
    Catch(SIGTSTP, OnStopRequest, &(*old_actions)[4]);
    Catch(SIGCONT, OnContinue, &(*old_actions)[5]);
    session->PushUndo([old_actions] {
        for (size_t i = 0; i < kTerminationSignals.size(); ++i)
            sigaction(kTerminationSignals[i], &(*old_actions)[i], nullptr);
        sigaction(SIGWINCH, &(*old_actions)[3], nullptr);
        sigaction(SIGTSTP, &(*old_actions)[4], nullptr);
        sigaction(SIGCONT, &(*old_actions)[5], nullptr);
    });

    // Typed-ahead keys are kept: they are the user's first answers.
    g_saved_termios = saved;
    session->EnterRawMode();
    // At the end, keys typed but never read, and late answers of the terminal to our
    // questions, are dropped rather than handed to the shell.
    session->PushUndo([saved] { tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved); });

    g_emergency_input_fd = STDIN_FILENO;
    g_emergency_output_fd = session->output_fd_;
    g_emergency_armed = 1;
    for (size_t i = 0; i < kCrashSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = OnCrash;
        sigemptyset(&action.sa_mask);
        action.sa_flags = 0;
        sigaction(kCrashSignals[i], &action, &g_old_crash_actions[i]);
    }
    session->PushUndo([] {
        g_emergency_armed = 0;
        for (size_t i = 0; i < kCrashSignals.size(); ++i)
            sigaction(kCrashSignals[i], &g_old_crash_actions[i], nullptr);
    });

    session->Write(kHideCursor);
    TerminalSession* raw_session = session.get();
    session->PushUndo([raw_session] { raw_session->Write(kColoursAndCursorBack); });

    static const bool at_exit_registered = std::atexit(RestoreAtExit) == 0;
    (void)at_exit_registered;
    return session;
}

TerminalSession::~TerminalSession() {
    Restore();
}

void TerminalSession::Restore() {
    if (restored_) return;
    restored_ = true;
    while (!undos_.empty()) {
        const std::function<void()> undo = std::move(undos_.back());
        undos_.pop_back();
        undo();
    }
}

void TerminalSession::Write(std::string_view bytes) const {
    while (!bytes.empty()) {
        const ssize_t written = write(output_fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // the terminal went away: nothing more to show
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

TerminalSize TerminalSession::Size() const {
    TerminalSize size;
    winsize window{};
    if (ioctl(output_fd_, TIOCGWINSZ, &window) != 0 && ioctl(input_fd_, TIOCGWINSZ, &window) != 0)
        return size;
    if (window.ws_col > 0) size.columns = window.ws_col;
    if (window.ws_row > 0) size.rows = window.ws_row;
    if (window.ws_col > 0 && window.ws_row > 0 && window.ws_xpixel > 0 && window.ws_ypixel > 0) {
        size.cell_width_px = window.ws_xpixel / window.ws_col;
        size.cell_height_px = window.ws_ypixel / window.ws_row;
    }
    if (size.cell_width_px <= 0 || size.cell_height_px <= 0) size = {size.columns, size.rows};
    return size;
}

int TerminalSession::signal_fd() const {
    return g_signal_pipe[0];
}

void TerminalSession::DrainSignals() const {
    char buffer[64];
    while (read(g_signal_pipe[0], buffer, sizeof buffer) > 0) {
    }
}

int TerminalSession::PendingTermination() const {
    return g_termination;
}

void TerminalSession::EnterRawMode() const {
    const termios raw = RawMode(g_saved_termios);
    tcsetattr(input_fd_, TCSANOW, &raw);
}

bool TerminalSession::TakeStopRequest() const {
    const bool requested = g_stop_requested != 0;
    g_stop_requested = 0;
    return requested;
}

bool TerminalSession::TakeContinued() const {
    const bool continued = g_continued != 0;
    g_continued = 0;
    return continued;
}

void TerminalSession::Suspend() {
    if (restored_) return;
    Write(kColoursAndCursorBack);
    tcsetattr(input_fd_, TCSANOW, &g_saved_termios);
    // The stop itself is the default action of SIGTSTP, which tells the shell.
    struct sigaction ours {
    }, stop{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &ours);
    raise(SIGTSTP);
    // Continued (fg): our handler back, the terminal ours again.
    sigaction(SIGTSTP, &ours, nullptr);
    g_stop_requested = 0;
    g_continued = 0;
    Resume();
}

void TerminalSession::Resume() {
    if (restored_) return;
    EnterRawMode();
    Write(kHideCursor);
}

bool TerminalSession::TakeWindowChange() const {
    const bool changed = g_window_changed != 0;
    g_window_changed = 0;
    return changed;
}

}  // namespace pc
