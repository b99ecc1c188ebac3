// The stand-in PC that the converter runs on: memory with its video card, keyboard, the
// display frontend, and the bell.
#pragma once

#include <cstdint>
#include <memory>

#include "pc/display/display.h"
#include "pc/display/screenshot.h"
#include "pc/dos_memory.h"
#include "pc/errors.h"
#include "pc/keyboard.h"
#include "pc/memory.h"
#include "pc/vga/video_card.h"

namespace pc {

// Where the console's next character goes (1-based), and whether a line is being typed there.
struct TextCursor {
    int row = 1;
    int column = 1;
    bool visible = false;
};

struct Pc {
    explicit Pc(CardKind card = CardKind::Vga) : video(card), memory(&video) {}
    Pc(const Pc&) = delete;
    Pc& operator=(const Pc&) = delete;

    // The program waits for a key: asks the display when none is queued, then takes one code.
    uint8_t WaitForKeyCode() {
        if (screenshots) screenshots->Capture(*this);
        if (keyboard.empty() && display) display->WaitForKey(*this);
        if (keyboard.empty()) throw EndOfInput();
        return keyboard.TakeCode();
    }
    void Beep() {
        ++beeps_pending;
        ++beeps_total;
    }

    VideoCard video;
    Memory memory;
    DosMemory dos_memory;
    Keyboard keyboard;
    std::unique_ptr<Display> display;
    std::unique_ptr<ScreenshotWriter> screenshots;  // PC_SCREENSHOT
    TextCursor cursor;
    int beeps_pending = 0;  // sounded since the display last showed the screen
    int beeps_total = 0;
};

}  // namespace pc
