// Keys from standard input, one byte one key, and the screen as text on standard output
// before every key read: the form for scripts, pipes and tests. A line feed is Enter; a
// byte 0 and the byte after it are one two-code key (0, scan code), as the PC delivers
// cursor and function keys. Without the transcript (PC_DISPLAY=none) nothing is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "pc/display/display.h"

namespace pc {

enum class TranscriptMode { On, Off };

struct Frame;

// The screen as written before every key read: a line "[beep]" for each of the frame's beeps,
// in a graphics mode a line "[mode N WxH]", the 25 text rows in UTF-8 without their trailing
// blanks, and a line holding a form feed.
std::string ScreenTranscript(const Frame& frame);

std::unique_ptr<Display> MakeScriptedDisplay(TranscriptMode transcript);

class ScriptedDisplay : public Display {
public:
    // Reads keys from `input_fd` and writes the screens to `output_fd`.
    ScriptedDisplay(TranscriptMode transcript, int input_fd, int output_fd);

    bool ShowsPixels() const override { return false; }
    void Present(const Frame& frame) override;
    void ReadKeys(KeySink& keys) override;
    void Finish(const Frame& frame) override { Present(frame); }
    TranscriptMode transcript() const { return transcript_; }

private:
    // The next byte of input; false at its end.
    bool NextByte(uint8_t& byte);

    TranscriptMode transcript_;
    int input_fd_;
    int output_fd_;
    std::string buffer_;
    size_t buffer_at_ = 0;
    bool input_ended_ = false;
    // The last screen written, and the frame it was written from.
    std::string written_text_;
    bool written_ = false;
    int written_beeps_ = 0;
    uint64_t written_generation_ = 0;
};

}  // namespace pc
