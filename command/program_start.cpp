#include "command/program_start.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <optional>

#include "command/messages.h"
#include "pc/dos/code_page.h"
#include "pc/dos/dos.h"

extern char** environ;

namespace command {
namespace {

// The names DOS tries for a command word: NAME.COM and NAME.EXE, or the word itself when it
// names a program file already.
std::vector<std::string> ProgramNames(const std::string& name) {
    const size_t last_part = name.find_last_of("\\/:");
    const std::string base = last_part == std::string::npos ? name : name.substr(last_part + 1);
    const size_t dot = base.rfind('.');
    if (dot == std::string::npos) return {name + ".COM", name + ".EXE"};
    const std::string extension = pc::dos::DosUpper(base.substr(dot + 1));
    if (extension == "COM" || extension == "EXE") return {name};
    return {};
}

// The child's exit status; a program ended by a signal counts as a failure of its own.
int WaitFor(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) return kCommandFailed;
    }
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return kSignalledBase + WTERMSIG(status);
    return kCommandFailed;
}

}  // namespace

std::optional<int> StartProgram(pc::dos::Dos& dos, const std::string& name,
                                const std::vector<std::string>& arguments) {
    if (name.find_first_of("*?") != std::string::npos || !pc::dos::IsValidDosName(name))
        return std::nullopt;
    std::optional<std::string> program;
    for (const std::string& candidate : ProgramNames(name)) {
        program = dos.HostPathOfFile(candidate);
        if (program) break;
    }
    if (!program) return std::nullopt;

    std::vector<char*> argv;
    argv.push_back(program->data());
    std::vector<std::string> words = arguments;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, program->c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        Say(name + " could not be started.");
        return kCommandFailed;
    }
    return WaitFor(child);
}

}  // namespace command
