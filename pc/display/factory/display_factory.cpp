#include "pc/display/factory/display_factory.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "pc/display/scripted/scripted_display.h"
#include "pc/display/terminal/terminal_display.h"

namespace pc {

std::unique_ptr<Display> MakeDisplayFromEnvironment(std::string& problem) {
    const char* setting = std::getenv("PC_DISPLAY");
    std::string_view name = setting ? setting : "";
    if (name.empty()) name = isatty(STDIN_FILENO) ? "terminal" : "scripted";

    if (name == "scripted") return MakeScriptedDisplay(TranscriptMode::On);
    if (name == "none") return MakeScriptedDisplay(TranscriptMode::Off);
    if (name == "window") {
        static constexpr std::string_view kNote =
            "PC_DISPLAY=window is not built yet: using the terminal display\n";
        const ssize_t written = write(STDERR_FILENO, kNote.data(), kNote.size());
        (void)written;
        name = "terminal";
    }
    if (name == "terminal") {
        std::string why;
        std::unique_ptr<Display> display = MakeTerminalDisplay(why);
        if (!display) problem = "the terminal display cannot start: " + why;
        return display;
    }
    problem = "PC_DISPLAY=" + std::string(name) +
              " is not a display; use terminal, scripted, window or none";
    return nullptr;
}

}  // namespace pc
