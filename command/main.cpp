// command.com: runs the one command line given after /C in the current drive and directory,
// then ends. It never reads standard input, and its exit status is always 0: whoever started
// it learns how a command went from what it printed and from the files.
#include <exception>
#include <string>

#include "command/command_line.h"
#include "command/command_processor.h"
#include "command/messages.h"
#include "pc/dos/dos.h"

int main(int argc, char** argv) {
    std::string line;
    if (!command::LineFromArguments(argc, argv, line)) {
        command::Say("This command processor runs one command: COMMAND /C followed by the line.");
        return 0;
    }
    std::string problem;
    std::unique_ptr<pc::dos::Dos> dos = pc::dos::Dos::FromEnvironment(problem);
    if (!dos) {
        command::Say(problem);
        return 0;
    }
    try {
        command::RunLine(*dos, line);
    } catch (const std::exception& error) {
        command::Say(std::string("The command failed: ") + error.what());
    }
    return 0;
}
