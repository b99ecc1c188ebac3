// The entry of the window display's module.
#include "pc/display/window/window_display.h"

extern "C" __attribute__((visibility("default"))) pc::Display* queldar_make_window_display(
    std::string* problem) {
    return pc::WindowDisplay::Open(*problem).release();
}
