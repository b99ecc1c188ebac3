#include "command/command_processor.h"

#include <string>
#include <vector>

#include "command/command_line.h"
#include "command/file_commands.h"
#include "command/messages.h"
#include "command/program_start.h"
#include "pc/dos/code_page.h"
#include "pc/dos/dos.h"
#include "pc/errors.h"

namespace command {

void RunLine(pc::dos::Dos& dos, std::string_view line) {
    std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return;
    const std::string name = words.front();
    words.erase(words.begin());
    const std::string upper = pc::dos::DosUpper(name);
    if (upper == "REN" || upper == "RENAME") {
        RenameFile(dos, words);
        return;
    }
    if (upper == "DEL" || upper == "ERASE") {
        DeleteFiles(dos, words);
        return;
    }
    try {
        if (StartProgram(dos, name, words) == Started::kYes) return;
    } catch (const pc::NumberedError& error) {
        SayDiskError(dos, error.number(), name);
        return;
    }
    Say("There is no command or program named " + name + ".");
}

}  // namespace command
