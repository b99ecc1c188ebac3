// Turns the bytes a terminal sends for key presses into the PC's key codes. Time is not its
// business: whoever reads the terminal calls Timeout() after 50 ms without a byte, so that an
// Esc alone can be told from the start of a cursor key's sequence, and tests need no clock.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

namespace pc {

enum class KeyKind {
    Ordinary,  // one code
    Extended,  // two codes: 0, then `code` as the scan code
    Break,     // Ctrl-C: the program is to end at once
    Suspend,   // Ctrl-Z: the program stops as a shell's job, until `fg`
};

struct DecodedKey {
    KeyKind kind = KeyKind::Ordinary;
    uint8_t code = 0;
    friend bool operator==(const DecodedKey&, const DecodedKey&) = default;
};

class KeyDecoder {
public:
    static constexpr int kEscapeSilenceMs = 50;

    void Add(uint8_t byte);
    // No byte came for kEscapeSilenceMs: an Esc alone is the Esc key, anything else unfinished
    // is dropped.
    void Timeout();
    // An Esc, a sequence or a UTF-8 character is unfinished: the reader should time it out.
    bool waiting() const { return state_ != State::Ground; }

    bool has_keys() const { return !keys_.empty(); }
    // Whether a break key waits among the keys, before or after others.
    bool holds_break() const;
    DecodedKey TakeKey();

private:
    enum class State {
        Ground,
        Escape,           // after Esc
        ControlSequence,  // after Esc [
        LinuxFunction,    // after Esc [ [ (the Linux console's F1 .. F5)
        SingleShift,      // after Esc O
        ControlString,    // after Esc ] / Esc P / Esc _ / Esc ^ / Esc X, up to BEL or Esc \.
        StringEscape,     // an Esc inside a control string
        Utf8,             // inside a multi-byte character
    };

    void AddInGround(uint8_t byte);
    void AddInEscape(uint8_t byte);
    void AddInControlSequence(uint8_t byte);
    void AddInUtf8(uint8_t byte);
    void FinishControlSequence(uint8_t final_byte);
    void Push(KeyKind kind, uint8_t code) { keys_.push_back({kind, code}); }
    void PushExtended(int scan_code);

    State state_ = State::Ground;
    std::string parameters_;     // of the control sequence being read
    bool sequence_odd_ = false;  // intermediate bytes or overlong parameters: never a known key
    char32_t utf8_value_ = 0;
    int utf8_missing_ = 0;
    int utf8_minimum_ = 0;  // smallest value a character of this length may have
    bool after_carriage_return_ = false;
    std::deque<DecodedKey> keys_;
};

}  // namespace pc
