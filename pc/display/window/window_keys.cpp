#include "pc/display/window/window_keys.h"

#include "pc/codepage437.h"

namespace pc {
namespace {

constexpr uint8_t kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr uint8_t kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81, kInsert = 82, kDel = 83;
constexpr uint8_t kF1 = 59, kF12 = 134;

KeyPress Ordinary(uint8_t code) {
    return {KeyAction::Key, {false, code}};
}
KeyPress Extended(uint8_t scan_code) {
    return {KeyAction::Key, {true, scan_code}};
}

}  // namespace

KeyPress KeyOfKeyDown(const SDL_KeyboardEvent& event) {
    const SDL_Keycode key = event.keysym.sym;
    const Uint16 modifiers = event.keysym.mod;
    const bool ctrl = modifiers & KMOD_CTRL;
    const bool alt = modifiers & KMOD_ALT;
    if (ctrl && (key == SDLK_c || key == SDLK_PAUSE || key == SDLK_CANCEL))
        return {KeyAction::Break, {}};
    if (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))
        return {KeyAction::FullScreen, {}};
    switch (key) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Ordinary(13);
        case SDLK_ESCAPE:
            return Ordinary(27);
        case SDLK_BACKSPACE:
            return Ordinary(8);
        case SDLK_TAB:
            return Ordinary(9);
        case SDLK_UP:
            return Extended(kUp);
        case SDLK_DOWN:
            return Extended(kDown);
        case SDLK_LEFT:
            return Extended(kLeft);
        case SDLK_RIGHT:
            return Extended(kRight);
        case SDLK_HOME:
            return Extended(kHome);
        case SDLK_END:
            return Extended(kEnd);
        case SDLK_PAGEUP:
            return Extended(kPageUp);
        case SDLK_PAGEDOWN:
            return Extended(kPageDown);
        case SDLK_INSERT:
            return Extended(kInsert);
        case SDLK_DELETE:
            return Extended(kDel);
        case SDLK_F12:
            return Extended(kF12);
        default:
            break;
    }
    if (key >= SDLK_F1 && key <= SDLK_F10)
        return Extended(static_cast<uint8_t>(kF1 + (key - SDLK_F1)));
    // Ctrl with a letter gives no text: its control code, as a terminal sends it.
    if (ctrl && !alt && key >= SDLK_a && key <= SDLK_z)
        return Ordinary(static_cast<uint8_t>(key - SDLK_a + 1));
    return {};
}

std::vector<WindowKey> KeysOfText(std::string_view utf8) {
    std::vector<WindowKey> keys;
    size_t at = 0;
    while (at < utf8.size()) {
        const auto lead = static_cast<uint8_t>(utf8[at]);
        const int length = lead < 0x80    ? 1
                           : lead >= 0xF0 ? 4
                           : lead >= 0xE0 ? 3
                           : lead >= 0xC0 ? 2
                                          : 1;
        char32_t character = length == 1 ? lead : lead & (0x7F >> length);
        bool whole = at + length <= utf8.size();
        for (int i = 1; whole && i < length; ++i) {
            const auto next = static_cast<uint8_t>(utf8[at + i]);
            if ((next & 0xC0) != 0x80) whole = false;
            character = character << 6 | (next & 0x3F);
        }
        at += whole ? length : 1;
        if (!whole || (length == 1 && lead >= 0x80)) continue;
        const int code = UnicodeToCp437(character);
        if (code > 0) keys.push_back({false, static_cast<uint8_t>(code)});
    }
    return keys;
}

}  // namespace pc
