// The window's keyboard as the PC's key codes, the same codes the terminal display gives:
// characters from SDL's text input (so that keyboard layouts and dead keys work) through
// code page 437; Enter, Esc, Backspace, Tab and Ctrl with a letter as their one code; the
// cursor, editing and function keys as two codes, 0 and the scan code.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace pc {

struct WindowKey {
    bool extended = false;  // two codes: 0, then `code` as the scan code
    uint8_t code = 0;
    friend bool operator==(const WindowKey&, const WindowKey&) = default;
};

enum class KeyAction {
    None,        // not a key of the PC (its character, if any, comes as text input)
    Key,         // the PC's key
    Break,       // Ctrl-C or Ctrl+Break: the program ends at once
    FullScreen,  // Alt+Enter or F11: full screen and back
};

struct KeyPress {
    KeyAction action = KeyAction::None;
    WindowKey key;
};

KeyPress KeyOfKeyDown(const SDL_KeyboardEvent& event);

// The keys of a text input event's UTF-8 text; characters that code page 437 lacks are left
// out.
std::vector<WindowKey> KeysOfText(std::string_view utf8);

}  // namespace pc
