// The programs a test in a real terminal starts beside the converter: the X server, the
// terminal, and the tools that type into it and photograph its screen. Each is a child of the
// test with an environment given whole, so nothing of the developer's session (DISPLAY, TMUX,
// the terminal's own variables) reaches it, and each is ended by its own process id when the
// test ends, however it ends.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace x11_test {

struct Launch {
    std::vector<std::string> arguments;    // the program first, found on PATH
    std::vector<std::string> environment;  // NAME=value: the child's whole environment
    std::string directory;                 // its working directory; empty: the test's own
    std::string log_path;                  // its standard output and error; empty: /dev/null
    int descriptor_3 = -1;                 // handed on as the child's descriptor 3
};

class SpawnedProcess {
public:
    explicit SpawnedProcess(const Launch& launch);
    ~SpawnedProcess();
    SpawnedProcess(const SpawnedProcess&) = delete;
    SpawnedProcess& operator=(const SpawnedProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    const std::string& problem() const { return problem_; }

    // The exit status (128 + the signal when one ended it), once the child has ended within
    // `timeout_ms`; nothing while it still runs.
    std::optional<int> WaitForExit(int timeout_ms);
    bool Running() { return started() && !WaitForExit(0); }

    // SIGTERM, a moment's grace, then SIGKILL; the child is reaped either way.
    void Stop();

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string problem_;
};

// Runs a short tool to its end and returns its exit status; -1 when it could not start, and
// when it had not ended after `timeout_ms` (it is killed then).
int RunTool(const Launch& launch, int timeout_ms);

// The path of `name` in the directories of PATH, or "" when it is not installed.
std::string FindProgram(const std::string& name);

// PATH, LANG and the sanitizers' settings of the test's own environment (so a sanitizer build's
// programs report as the test does), and nothing else.
std::vector<std::string> PlainEnvironment();

// Where the sanitizers of a sanitizer build write their reports: files `prefix`.PID, which the
// test reads (added to the settings the environment has).
void SendSanitizerReportsTo(std::vector<std::string>& environment, const std::string& prefix);

// Sleeps `ms` at most, in the short steps every wait here polls with.
void Pause(int ms);

}  // namespace x11_test
