// An xterm on the test's X server, as a user of a sixel terminal has it (xterm -ti vt340 with
// 256 colour registers), running one command: 80 x 25 cells of a 10 x 20 bitmap font in the
// top-left corner of the screen, without border or margin, so a terminal cell (column c, row r)
// is the pixels from (10 (c - 1), 20 (r - 1)) on. Keys are typed on it through the X server, as
// from a keyboard (xdotool), and the screen is photographed as the user sees it (ImageMagick's
// import). Its own background is a dark blue that the PC never shows, so wherever the program
// leaves the terminal's colours showing, a photograph tells.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "support/x11/screen_picture.h"
#include "support/x11/spawned_process.h"
#include "support/x11/x_server.h"

namespace xterm_test {

using namespace x11_test;  // the X server, the processes and the photographs

// What the terminal says it is when asked: a VT340 draws sixel pictures, a VT420 does not.
// Vt340NineByTwenty is a VT340 with cells of 9 x 20 pixels (a TrueType font, its lines
// spaced out); Kitty is Debian's kitty instead of xterm, with its own font (cells of 9 x 20
// pixels too) and its own picture protocol.
enum class TerminalKind { Vt340, Vt420, Vt340NineByTwenty, Kitty };

// Test names and failure messages say which terminal a case runs in.
inline void PrintTo(TerminalKind kind, std::ostream* out) {
    constexpr const char* kNames[] = {"xterm as a VT340", "xterm as a VT420",
                                      "xterm as a VT340 with 9 x 20 cells", "kitty"};
    *out << kNames[static_cast<int>(kind)];
}

struct TerminalCommand {
    std::vector<std::string> arguments;    // what runs in the terminal
    std::string directory;                 // where it runs
    std::vector<std::string> environment;  // the terminal's environment, and so the command's
    std::string log_path;                  // the terminal's own messages
};

class XtermWindow {
public:
    static constexpr int kColumns = 80;
    static constexpr int kRows = 25;
    static constexpr int kCellWidth = 10;
    static constexpr int kCellHeight = 20;
    static constexpr Rgb kBackground = {0x20, 0x30, 0x60};
    static constexpr int kKittyCellWidth = 9;

    XtermWindow(const XServer& server, TerminalKind kind, const TerminalCommand& command);

    bool started() const { return process_ && process_->started(); }
    const std::string& problem() const { return problem_; }

    // Typed on the keyboard: text as it is, or one key by its X name (Return, Escape).
    bool Type(const std::string& text);
    bool Press(const std::string& key_name);

    // The whole screen, written as a PNG file.
    bool Photograph(const std::string& png_path);

    // The terminal ends when its command does.
    std::optional<int> WaitForExit(int timeout_ms) { return process_->WaitForExit(timeout_ms); }
    void Stop() { process_->Stop(); }

private:
    int Tool(std::vector<std::string> arguments);

    std::vector<std::string> environment_;
    std::unique_ptr<SpawnedProcess> process_;
    std::string problem_;
};

}  // namespace xterm_test
