#include "bench/timed_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

bool Inherited(const char* entry) {
    return std::strncmp(entry, "PC_", 3) != 0 && std::strncmp(entry, "COMSPEC=", 8) != 0;
}

std::vector<std::string> ChildEnvironment(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        if (!Inherited(*entry)) continue;
        const std::string text = *entry;
        const size_t equals = text.find('=');
        if (equals != std::string::npos) merged[text.substr(0, equals)] = text.substr(equals + 1);
    }
    for (const auto& [name, value] : changes) {
        if (value.empty()) {
            merged.erase(name);
        } else {
            merged[name] = value;
        }
    }
    std::vector<std::string> entries;
    for (const auto& [name, value] : merged) entries.push_back(name + "=" + value);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file name beside the working directory for the programs' standard error, so that it
// never shows up in the directory they work in.
fs::path ErrorsPath() {
    static int count = 0;
    return fs::temp_directory_path() /
           ("queldar-bench-errors-" + std::to_string(getpid()) + "-" + std::to_string(++count));
}

int memory_measurers = 0;

// The peak_memory program beside this one.
fs::path ProbeProgram() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path("peak_memory") : self.parent_path() / "peak_memory";
}

uint64_t ReadNumber(const fs::path& path) {
    std::ifstream in(path);
    uint64_t number = 0;
    in >> number;
    return number;
}

// One program of a run: where its standard streams come from and go to.
struct Stage {
    Command command;
    int input_fd = -1;   // -1: input_path
    int output_fd = -1;  // -1: output_path
    std::string input_path, output_path;
};

int StatusOf(int wait_status) {
    return WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
}

TimedRun RunStages(std::vector<Stage>& stages, const std::vector<int>& pipe_fds,
                   const fs::path& directory, const EnvironmentChanges& changes) {
    std::vector<std::string> environment_texts = ChildEnvironment(changes);
    std::vector<char*> envp = Pointers(environment_texts);
    const std::string directory_path = directory.string();
    const fs::path errors_path = ErrorsPath();

    TimedRun run;
    std::vector<pid_t> children;
    std::vector<fs::path> reports;
    const fs::path probe = memory_measurers > 0 ? ProbeProgram() : fs::path();
    const auto start = std::chrono::steady_clock::now();
    for (Stage& stage : stages) {
        std::vector<std::string> argument_texts;
        if (!probe.empty()) {
            reports.push_back(ErrorsPath().string() + ".peak");
            argument_texts = {probe.string(), reports.back().string()};
        }
        argument_texts.push_back(stage.command.program.string());
        argument_texts.insert(argument_texts.end(), stage.command.arguments.begin(),
                              stage.command.arguments.end());
        std::vector<char*> argv = Pointers(argument_texts);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (stage.input_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stage.input_fd, 0);
        } else {
            posix_spawn_file_actions_addopen(&actions, 0, stage.input_path.c_str(), O_RDONLY, 0);
        }
        if (stage.output_fd >= 0) {
            posix_spawn_file_actions_adddup2(&actions, stage.output_fd, 1);
        } else {
            posix_spawn_file_actions_addopen(&actions, 1, stage.output_path.c_str(),
                                             O_WRONLY | O_CREAT | O_TRUNC, 0644);
        }
        posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(),
                                         O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, directory_path.c_str());
        pid_t child = 0;
        const int spawned =
            posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            run.errors = "cannot start " + argument_texts[0] + ": " + std::strerror(spawned);
            break;
        }
        children.push_back(child);
    }
    for (int fd : pipe_fds) close(fd);  // the readers see the end of their input
    int status = 0;
    for (pid_t child : children) {
        int wait_status = 0;
        while (waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
        }
        if (status == 0) status = StatusOf(wait_status);
    }
    std::error_code ignored;
    for (const fs::path& report : reports) {
        run.peak_resident_kb = std::max(run.peak_resident_kb, ReadNumber(report));
        fs::remove(report, ignored);
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (children.size() == stages.size()) {
        run.started = true;
        run.status = status;
        run.errors = ReadText(errors_path);
    }
    fs::remove(errors_path, ignored);  // a child may have made it before it failed
    return run;
}

}  // namespace

TimedRun RunTimed(const fs::path& program, const std::vector<std::string>& arguments,
                  const fs::path& directory, const EnvironmentChanges& changes,
                  const fs::path& input) {
    std::vector<Stage> stages(1);
    stages[0].command = {program, arguments};
    stages[0].input_path = input.empty() ? "/dev/null" : input.string();
    stages[0].output_path = "/dev/null";
    return RunStages(stages, {}, directory, changes);
}

TimedRun RunPipeline(const std::vector<Command>& commands, const fs::path& directory,
                     const fs::path& output) {
    std::vector<Stage> stages(commands.size());
    std::vector<int> pipe_fds;
    for (size_t i = 0; i < commands.size(); ++i) {
        stages[i].command = commands[i];
        if (i == 0) stages[i].input_path = "/dev/null";
        if (i + 1 == commands.size()) {
            stages[i].output_path = output.string();
            continue;
        }
        // Close-on-exec: each end reaches only the program it is duplicated into.
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) {
            for (int fd : pipe_fds) close(fd);
            TimedRun failed;
            failed.errors = std::string("cannot make a pipe: ") + std::strerror(errno);
            return failed;
        }
        stages[i].output_fd = ends[1];
        stages[i + 1].input_fd = ends[0];
        pipe_fds.insert(pipe_fds.end(), {ends[0], ends[1]});
    }
    return RunStages(stages, pipe_fds, directory, {});
}

MeasuringMemory::MeasuringMemory() {
    ++memory_measurers;
}
MeasuringMemory::~MeasuringMemory() {
    --memory_measurers;
}

double MedianSeconds(std::vector<double> seconds) {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    if (seconds.size() % 2 == 1) return seconds[middle];
    return (seconds[middle - 1] + seconds[middle]) / 2;
}

}  // namespace bench
