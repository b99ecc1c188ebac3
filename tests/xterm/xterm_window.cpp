/*
 * Starts a terminal emulator on the given X server with a command inside it, then works it from
 * outside through command-line tools. The constructor builds the argument list for the kind of
 * terminal, spawns it and parks the pointer over it, which the key tools depend on. Type, Press
 * and Photograph each run one tool through Tool and report whether it exited with 0.
 */
#include "xterm/xterm_window.h"

#include <cstdio>

namespace xterm_test {
namespace {

// Applies to each run of a tool, not to a whole test.
constexpr int kToolTimeoutMs = 10000;

// Debian's xfonts-base: the 10 x 20 fixed font with the Unicode repertoire, so the PC's box
// and block characters have glyphs.
constexpr char kFont[] = "-misc-fixed-medium-r-normal--20-200-75-75-c-100-iso10646-1";

// Uses X's colour syntax: {255, 255, 0} becomes "rgb:ff/ff/00".
std::string ColourName(const Rgb& colour) {
    char name[32];
    std::snprintf(name, sizeof name, "rgb:%02x/%02x/%02x", colour.red, colour.green, colour.blue);
    return name;
}

}  // namespace

XtermWindow::XtermWindow(const XServer& server, TerminalKind kind, const TerminalCommand& command)
    : environment_(server.Environment()) {
    Launch launch;
    // Position +0+0 without borders puts the first cell at pixel (0, 0) of the root window, so a
    // place in a photograph is simply cell number times cell size. The tests' regions rely on
    // that.
    launch.arguments = {"xterm",
                        "-ti",
                        kind == TerminalKind::Vt420 ? "vt420" : "vt340",
                        "-xrm",
                        "XTerm*numColorRegisters: 256",
                        "-u8",
                        "-fn",
                        kFont,
                        "-geometry",
                        std::to_string(kColumns) + "x" + std::to_string(kRows) + "+0+0",
                        "-b",
                        "0",
                        "-bw",
                        "0",
                        "-bg",
                        ColourName(kBackground),
                        "-fg",
                        "white",
                        "-e"};
    int cell_width = kCellWidth;
    if (kind == TerminalKind::Vt340NineByTwenty) {
        // DejaVu Sans Mono of 15 pixels is 9 x 18; its lines spaced by a tenth make 9 x 20.
        cell_width = kKittyCellWidth;
        // The font option and its value are swapped in place. The new resource goes before the
        // last argument because that is "-e", and xterm takes everything after it as the command
        // to run.
        for (size_t i = 0; i + 1 < launch.arguments.size(); ++i)
            if (launch.arguments[i] == "-fn") {
                launch.arguments[i] = "-fa";
                launch.arguments[i + 1] = "DejaVu Sans Mono:pixelsize=15";
            }
        launch.arguments.insert(launch.arguments.end() - 1, {"-xrm", "XTerm*scaleHeight: 1.1"});
    }
    if (kind == TerminalKind::Kitty) {
        cell_width = kKittyCellWidth;
        // Replaces the whole xterm list. "--config NONE" keeps a user's settings out, and the
        // closing "--" plays the part of "-e".
        launch.arguments = {"kitty",
                            "--config",
                            "NONE",
                            "-o",
                            "initial_window_width=" + std::to_string(kColumns) + "c",
                            "-o",
                            "initial_window_height=" + std::to_string(kRows) + "c",
                            "-o",
                            "remember_window_size=no",
                            "-o",
                            "window_padding_width=0",
                            "-o",
                            "placement_strategy=top-left",
                            "-o",
                            "background=#203060",
                            "-o",
                            "foreground=white",
                            "-o",
                            "cursor_blink_interval=0",
                            "--"};
    }
    // Has to come after the choices above, since both lists end with the argument that introduces
    // the command.
    launch.arguments.insert(launch.arguments.end(), command.arguments.begin(),
                            command.arguments.end());
    launch.environment = command.environment;
    launch.directory = command.directory;
    launch.log_path = command.log_path;
    process_ = std::make_unique<SpawnedProcess>(launch);
    // Without a process there is nothing to point at. A pointer that can't be moved also sets
    // problem_, though the terminal runs, so callers have to look at problem() as well as
    // started().
    if (!process_->started()) {
        problem_ = process_->problem();
        return;
    }
    // There is no window manager: the keyboard goes to the window under the pointer. The
    // pointer rests in the last cell, away from every picture.
    if (Tool({"xdotool", "mousemove", std::to_string(kColumns * cell_width - 5),
              std::to_string(kRows * kCellHeight - 5)}) != 0)
        problem_ = "xdotool could not move the pointer onto the terminal";
}

bool XtermWindow::Type(const std::string& text) {
    // The "--" ends the options, so a text that begins with a dash is still typed.
    return Tool({"xdotool", "type", "--", text}) == 0;
}

bool XtermWindow::Press(const std::string& key_name) {
    return Tool({"xdotool", "key", "--", key_name}) == 0;
}

bool XtermWindow::Photograph(const std::string& png_path) {
    // PNG24: eight bits a channel in any case, whatever colours the screen holds.
    return Tool({"import", "-window", "root", "PNG24:" + png_path}) == 0;
}

int XtermWindow::Tool(std::vector<std::string> arguments) {
    Launch launch;
    launch.arguments = std::move(arguments);
    // Tools get the server's environment, not the command's, so the settings meant for the program
    // don't reach them.
    launch.environment = environment_;
    return RunTool(launch, kToolTimeoutMs);
}

}  // namespace xterm_test
