/*
 * Writes each frame as a plain text transcript to one descriptor and reads keys as raw bytes from
 * another. Present renders the frame, or takes the text it wrote last, and hands it to WriteAll.
 * ReadKeys takes its bytes from NextByte, which refills a buffer that lives across calls. The end
 * of input is remembered, so once it is reached and the buffer is used up, ReadKeys throws
 * EndOfInput on each further call.
 */
#include "pc/display/scripted/scripted_display.h"

#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "pc/display/shared/screen_text.h"
#include "pc/errors.h"
#include "pc/frame.h"
#include "pc/keyboard.h"

namespace pc {
namespace {

constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kEnterKey = 13;

// write may take just part of the bytes, so the loop drops what was taken and offers the rest. Any
// error but EINTR ends it quietly: the caller gets no result.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;  // nobody reads the transcript any more
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

std::string ScreenTranscript(const Frame& frame) {
    std::string text;
    text.reserve(Frame::kRows * (Frame::kColumns + 1) + 16);
    for (int i = 0; i < frame.beeps; ++i) text += "[beep]\n";
    if (frame.graphics()) {
        const ModeGeometry mode = frame.geometry;
        text += "[mode " + std::to_string(frame.mode) + " " + std::to_string(mode.width) + "x" +
                std::to_string(mode.height) + "]\n";
    }
    for (int row = 0; row < Frame::kRows; ++row) {
        text += TextRowAsUtf8(frame, row);
        text += '\n';
    }
    text += "\f\n";
    return text;
}

std::unique_ptr<Display> MakeScriptedDisplay(TranscriptMode transcript) {
    return std::make_unique<ScriptedDisplay>(transcript, STDIN_FILENO, STDOUT_FILENO);
}

ScriptedDisplay::ScriptedDisplay(TranscriptMode transcript, int input_fd, int output_fd)
    : transcript_(transcript), input_fd_(input_fd), output_fd_(output_fd) {}

void ScriptedDisplay::Present(const Frame& frame) {
    if (transcript_ == TranscriptMode::Off) return;
    // A screen that has not changed since it was last written (as the last one of a run,
    // written again at its end) is written as it was; beeps are news every time.
    const bool unchanged = written_ && frame.beeps == 0 && written_beeps_ == 0 &&
                           frame.picture_generation == written_generation_;
    if (!unchanged) {
        written_text_ = ScreenTranscript(frame);
        written_ = true;
        // Kept because the stored text holds the beep lines: after a frame with 2 beeps, the same
        // picture with 0 must be rendered anew or it would beep again.
        written_beeps_ = frame.beeps;
        written_generation_ = frame.picture_generation;
    }
    WriteAll(output_fd_, written_text_);
}

void ScriptedDisplay::ReadKeys(KeySink& keys) {
    uint8_t byte = 0;
    if (!NextByte(byte)) throw EndOfInput();
    if (byte != 0) {
        keys.PushKey(byte == kLineFeed ? kEnterKey : byte);
        return;
    }
    uint8_t scan_code = 0;
    // A 0 as the last byte of the input has no scan code to follow, so it pushes no key and ends
    // in EndOfInput.
    if (!NextByte(scan_code)) throw EndOfInput();
    keys.PushExtendedKey(scan_code);
}

bool ScriptedDisplay::NextByte(uint8_t& byte) {
    while (buffer_at_ >= buffer_.size()) {
        if (input_ended_) return false;
        char chunk[4096];
        const ssize_t n = read(input_fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            input_ended_ = true;
            return false;
        }
        // Reached when the old bytes are used up, so replacing them loses no key.
        buffer_.assign(chunk, static_cast<size_t>(n));
        buffer_at_ = 0;
    }
    byte = static_cast<uint8_t>(buffer_[buffer_at_++]);
    return true;
}

}  // namespace pc
