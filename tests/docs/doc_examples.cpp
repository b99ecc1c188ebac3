#include "docs/doc_examples.h"

#include <sstream>

namespace docs_test {
namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A character followed by a backspace is overstruck by what follows: only the last stays.
// Characters are UTF-8 sequences, whole.
std::string WithoutOverstrike(const std::string& text) {
    std::string out;
    size_t last_start = 0;  // where the last character in `out` begins
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte == '\b') {
            out.resize(last_start);
            continue;
        }
        if ((byte & 0xC0) != 0x80) last_start = out.size();
        out.push_back(text[i]);
    }
    return out;
}

std::string TabsExpanded(const std::string& line) {
    std::string out;
    for (const char c : line) {
        if (c != '\t') {
            out.push_back(c);
            continue;
        }
        do out.push_back(' ');
        while (out.size() % 8 != 0);
    }
    return out;
}

size_t Indent(const std::string& line) {
    return line.find_first_not_of(' ');
}

}  // namespace

std::vector<std::string> LogicalCommands(const std::string& text) {
    std::vector<std::string> commands;
    std::string current;
    for (const std::string& line : Lines(text)) {
        const std::string trimmed = Trimmed(line);
        if (current.empty() && (trimmed.empty() || trimmed[0] == '#')) continue;
        current += current.empty() ? trimmed : "\n" + line;
        const bool continued = EndsWith(trimmed, "\\") || EndsWith(trimmed, "|") ||
                               EndsWith(trimmed, "&&") || EndsWith(trimmed, "||");
        if (!continued) {
            commands.push_back(current);
            current.clear();
        }
    }
    if (!current.empty()) commands.push_back(current);
    return commands;
}

std::vector<Example> MarkdownShellBlocks(const std::string& markdown, const std::string& name) {
    std::vector<Example> blocks;
    const std::vector<std::string> lines = Lines(markdown);
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string fence = Trimmed(lines[i]);
        if (!fence.starts_with("```")) continue;
        const std::string language = Trimmed(fence.substr(3));
        std::string body;
        size_t end = i + 1;
        for (; end < lines.size() && !Trimmed(lines[end]).starts_with("```"); ++end)
            body += lines[end] + "\n";
        if (language == "sh" || language == "bash" || language == "shell" || language == "console")
            blocks.push_back({name + " line " + std::to_string(i + 1), LogicalCommands(body)});
        i = end;
    }
    return blocks;
}

std::vector<Example> ManualExamples(const std::string& formatted, const std::string& name) {
    std::vector<Example> examples;
    bool in_examples = false;
    std::string current;
    size_t prompt_indent = 0;
    const auto finish = [&] {
        if (!current.empty()) examples.push_back({name, {current}});
        current.clear();
    };
    for (const std::string& raw : Lines(WithoutOverstrike(formatted))) {
        const std::string line = TabsExpanded(raw);
        // Section headings stand at the left margin.
        if (!line.empty() && line[0] != ' ') {
            finish();
            in_examples = Trimmed(line) == "EXAMPLES";
            continue;
        }
        if (!in_examples) continue;
        const std::string trimmed = Trimmed(line);
        if (trimmed.starts_with("$ ")) {
            finish();
            current = trimmed.substr(2);
            prompt_indent = Indent(line);
        } else if (!current.empty() && !trimmed.empty() && Indent(line) > prompt_indent) {
            current += "\n" + line;
        } else {
            finish();
        }
    }
    finish();
    return examples;
}

}  // namespace docs_test
