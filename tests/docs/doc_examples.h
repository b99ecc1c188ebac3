// The shell examples of the documentation as a reader sees them: the README's shell code
// blocks, and the examples of the manual page as its formatters print it.
#pragma once

#include <string>
#include <vector>

namespace docs_test {

// One example: its commands as printed (a command continued over lines is one command, its
// lines kept), in the order given; commands of one block share one shell.
struct Example {
    std::string where;  // "README.md line 20", "queldar(1)"
    std::vector<std::string> commands;
};

// The ```sh (or bash, shell, console) blocks of a Markdown text. Blank lines and lines that
// hold only a comment are no commands.
std::vector<Example> MarkdownShellBlocks(const std::string& markdown, const std::string& name);

// The examples of the EXAMPLES section of a manual page as formatted for a terminal: each
// line that begins with the prompt "$ " and the lines indented below it, without the prompt.
// Overstrike (bold, underline) is removed first, tabs are expanded.
std::vector<Example> ManualExamples(const std::string& formatted, const std::string& name);

// The logical commands of a shell text: lines ending in "\", "|", "&&" or "||" continue on
// the next line.
std::vector<std::string> LogicalCommands(const std::string& text);

}  // namespace docs_test
