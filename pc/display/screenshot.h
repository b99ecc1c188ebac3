// PC_SCREENSHOT=DIR: a numbered 8-bit indexed PNG of the screen at every key wait. In graphics
// modes the index is the pixel's value and the palette the colours shown; text mode is drawn
// 640 x 400 with 8 x 16 glyphs.
#pragma once

#include <string>

namespace pc {

struct Pc;

class ScreenshotWriter {
public:
    explicit ScreenshotWriter(std::string directory) : directory_(std::move(directory)) {}
    void Capture(const Pc& pc);
    int count() const { return count_; }

private:
    std::string directory_;
    int count_ = 0;
};

}  // namespace pc
