// The frame a display is handed for the card's screen as it is now.
#pragma once

#include "pc/frame.h"

namespace test_support {

inline pc::Frame FrameOf(const pc::VideoCard& card, int beeps = 0) {
    pc::Frame frame;
    pc::CaptureScreen(card, pc::FramePixels::With, frame);
    frame.beeps = beeps;
    return frame;
}

}  // namespace test_support
