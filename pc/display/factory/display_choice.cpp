#include "pc/display/factory/display_choice.h"

#include <unistd.h>

#include <cstdlib>

#include "pc/display/scripted/scripted_display.h"

namespace pc {

std::string ChosenDisplayName() {
    const char* setting = std::getenv("PC_DISPLAY");
    if (setting && *setting) return setting;
    return isatty(STDIN_FILENO) ? "terminal" : "scripted";
}

bool IsBuiltInDisplay(const std::string& name) {
    return name == "scripted" || name == "none";
}

std::unique_ptr<Display> MakeBuiltInDisplay(const std::string& name) {
    if (name == "scripted") return MakeScriptedDisplay(TranscriptMode::On);
    if (name == "none") return MakeScriptedDisplay(TranscriptMode::Off);
    return nullptr;
}

}  // namespace pc
