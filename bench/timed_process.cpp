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

// A file name beside the working directory for the program's standard error, so that it
// never shows up in the directory the program works in.
fs::path ErrorsPath() {
    static int count = 0;
    return fs::temp_directory_path() /
           ("queldar-bench-errors-" + std::to_string(getpid()) + "-" + std::to_string(++count));
}

}  // namespace

TimedRun RunTimed(const fs::path& program, const std::vector<std::string>& arguments,
                  const fs::path& directory, const EnvironmentChanges& changes,
                  const fs::path& input) {
    std::vector<std::string> argument_texts{program.string()};
    argument_texts.insert(argument_texts.end(), arguments.begin(), arguments.end());
    std::vector<std::string> environment_texts = ChildEnvironment(changes);
    std::vector<char*> argv = Pointers(argument_texts);
    std::vector<char*> envp = Pointers(environment_texts);

    const std::string input_path = input.empty() ? "/dev/null" : input.string();
    const std::string directory_path = directory.string();
    const fs::path errors_path = ErrorsPath();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, input_path.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errors_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, directory_path.c_str());

    TimedRun run;
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.started = true;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        run.errors = ReadText(errors_path);
    } else {
        run.errors = std::string("cannot start: ") + std::strerror(spawned);
    }
    std::error_code ignored;
    fs::remove(errors_path, ignored);  // the child may have made it before it failed
    return run;
}

double MedianSeconds(std::vector<double> seconds) {
    if (seconds.empty()) return 0;
    std::sort(seconds.begin(), seconds.end());
    const size_t middle = seconds.size() / 2;
    if (seconds.size() % 2 == 1) return seconds[middle];
    return (seconds[middle - 1] + seconds[middle]) / 2;
}

}  // namespace bench
