#include "command/command_line.h"

namespace command {
namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        while (at < line.size() && IsBlank(line[at])) ++at;
        if (at >= line.size()) break;
        std::string word;
        bool quoted = false;
        for (; at < line.size(); ++at) {
            const char c = line[at];
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && IsBlank(c)) break;
            word += c;
        }
        words.push_back(word);
    }
    return words;
}

bool LineFromArguments(int argc, const char* const* argv, std::string& line) {
    if (argc < 2) return false;
    const std::string_view first = argv[1];
    if (first.size() < 2 || first[0] != '/' || (first[1] != 'C' && first[1] != 'c')) return false;
    line = first.substr(2);
    for (int i = 2; i < argc; ++i) {
        if (!line.empty()) line += ' ';
        line += argv[i];
    }
    return true;
}

}  // namespace command
