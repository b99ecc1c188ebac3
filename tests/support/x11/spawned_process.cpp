#include "support/x11/spawned_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>

namespace x11_test {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPollMs = 5;
constexpr int kGraceMs = 2000;  // for a program to end by itself once asked to

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

int StatusOf(int wait_status) {
    if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
    if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
    return -1;
}

}  // namespace

SpawnedProcess::SpawnedProcess(const Launch& launch) {
    if (launch.arguments.empty()) {
        problem_ = "nothing to start";
        return;
    }
    const std::string program = FindProgram(launch.arguments.front());
    if (program.empty()) {
        problem_ = launch.arguments.front() + " is not installed";
        return;
    }
    std::vector<std::string> arguments = launch.arguments;
    std::vector<std::string> environment = launch.environment;
    std::vector<char*> argv = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);
    const std::string log = launch.log_path.empty() ? "/dev/null" : launch.log_path;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    if (launch.descriptor_3 >= 0)
        posix_spawn_file_actions_adddup2(&actions, launch.descriptor_3, 3);
    if (!launch.directory.empty())
        posix_spawn_file_actions_addchdir_np(&actions, launch.directory.c_str());
    const int error =
        posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        pid_ = -1;
        problem_ = launch.arguments.front() + " could not be started: " + std::strerror(error);
    }
}

SpawnedProcess::~SpawnedProcess() {
    Stop();
}

std::optional<int> SpawnedProcess::WaitForExit(int timeout_ms) {
    if (status_ || !started()) return status_;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int wait_status = 0;
        const pid_t done = waitpid(pid_, &wait_status, WNOHANG);
        if (done == pid_ || (done < 0 && errno != EINTR)) {
            status_ = done == pid_ ? StatusOf(wait_status) : -1;
            return status_;
        }
        if (Clock::now() >= deadline) return std::nullopt;
        Pause(kPollMs);
    }
}

void SpawnedProcess::Stop() {
    if (!Running()) return;
    kill(pid_, SIGTERM);
    if (WaitForExit(kGraceMs)) return;
    kill(pid_, SIGKILL);
    WaitForExit(kGraceMs);
}

int RunTool(const Launch& launch, int timeout_ms) {
    SpawnedProcess tool(launch);
    if (!tool.started()) return -1;
    const std::optional<int> status = tool.WaitForExit(timeout_ms);
    return status ? *status : -1;
}

std::string FindProgram(const std::string& name) {
    namespace fs = std::filesystem;
    if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
    const char* path = std::getenv("PATH");
    std::istringstream directories(path && *path ? path : "/usr/local/bin:/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        if (directory.empty()) continue;
        const fs::path candidate = fs::path(directory) / name;
        std::error_code ignored;
        if (fs::is_regular_file(candidate, ignored) && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return "";
}

std::vector<std::string> PlainEnvironment() {
    const char* path = std::getenv("PATH");
    std::vector<std::string> environment = {
        std::string("PATH=") + (path && *path ? path : "/usr/local/bin:/usr/bin:/bin"),
        "LANG=C.UTF-8"};
    for (const char* name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "LD_LIBRARY_PATH"})
        if (const char* value = std::getenv(name); value && *value)
            environment.push_back(std::string(name) + "=" + value);
    return environment;
}

void Pause(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SendSanitizerReportsTo(std::vector<std::string>& environment, const std::string& prefix) {
    for (const std::string name : {"ASAN_OPTIONS", "UBSAN_OPTIONS"}) {
        const std::string setting = "log_path=" + prefix;
        bool found = false;
        for (std::string& entry : environment) {
            if (!entry.starts_with(name + "=")) continue;
            entry += ":" + setting;
            found = true;
        }
        if (!found) environment.push_back(name + "=" + setting);
    }
}

}  // namespace x11_test
