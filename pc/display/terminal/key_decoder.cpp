#include "pc/display/terminal/key_decoder.h"

#include <map>
#include <string_view>

#include "pc/codepage437.h"

namespace pc {
namespace {

constexpr uint8_t kCtrlC = 0x03;
constexpr uint8_t kBell = 0x07;
constexpr uint8_t kBackspace = 0x08;
constexpr uint8_t kLineFeed = 0x0A;
constexpr uint8_t kCarriageReturn = 0x0D;
constexpr uint8_t kCancel = 0x18;
constexpr uint8_t kSubstitute = 0x1A;
constexpr uint8_t kEscape = 0x1B;
constexpr uint8_t kDelete = 0x7F;
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kBackspaceKey = 8;
constexpr uint8_t kEscKey = 27;
constexpr size_t kLongestParameters = 16;

// Scan codes of the PC's keyboard for the keys a terminal sends as sequences.
constexpr int kUp = 72, kDown = 80, kLeft = 75, kRight = 77;
constexpr int kHome = 71, kEnd = 79, kPageUp = 73, kPageDown = 81, kInsert = 82, kDel = 83;
constexpr int kF1 = 59, kF11 = 133, kF12 = 134;

// Final bytes of Esc [ and Esc O without parameters: cursor keys, Home, End, F1 .. F4.
int ScanCodeOfFinalByte(uint8_t final_byte) {
    switch (final_byte) {
        case 'A':
            return kUp;
        case 'B':
            return kDown;
        case 'C':
            return kRight;
        case 'D':
            return kLeft;
        case 'H':
            return kHome;
        case 'F':
            return kEnd;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return kF1 + (final_byte - 'P');
        default:
            return -1;
    }
}

// Esc [ n ~, the VT220 editing keys and function keys (rxvt and the Linux console send
// 1 .. 5 for F1 .. F5, xterm 15 for F5; 16 and 22 are gaps in the numbering).
int ScanCodeOfTildeNumber(std::string_view parameters) {
    static const std::map<std::string_view, int> kKeys = {
        {"1", kHome},    {"7", kHome},    {"4", kEnd},      {"8", kEnd},     {"2", kInsert},
        {"3", kDel},     {"5", kPageUp},  {"6", kPageDown}, {"11", kF1},     {"12", kF1 + 1},
        {"13", kF1 + 2}, {"14", kF1 + 3}, {"15", kF1 + 4},  {"17", kF1 + 5}, {"18", kF1 + 6},
        {"19", kF1 + 7}, {"20", kF1 + 8}, {"21", kF1 + 9},  {"23", kF11},    {"24", kF12}};
    const auto found = kKeys.find(parameters);
    return found == kKeys.end() ? -1 : found->second;
}

bool IsControlByte(uint8_t byte) {
    return byte < 0x20 || byte == kDelete;
}

}  // namespace

bool KeyDecoder::holds_break() const {
    for (const DecodedKey& key : keys_)
        if (key.kind == KeyKind::Break) return true;
    return false;
}

DecodedKey KeyDecoder::TakeKey() {
    const DecodedKey key = keys_.front();
    keys_.pop_front();
    return key;
}

void KeyDecoder::PushExtended(int scan_code) {
    if (scan_code < 0) return;  // a sequence we do not know: dropped whole
    Push(KeyKind::Extended, static_cast<uint8_t>(scan_code));
}

void KeyDecoder::Timeout() {
    if (state_ == State::Escape) Push(KeyKind::Ordinary, kEscKey);
    state_ = State::Ground;
    after_carriage_return_ = false;
}

void KeyDecoder::Add(uint8_t byte) {
    const bool after_carriage_return = after_carriage_return_;
    after_carriage_return_ = false;
    switch (state_) {
        case State::Ground:
            if (byte == kLineFeed && after_carriage_return) return;  // CR LF is one Enter
            AddInGround(byte);
            return;
        case State::Escape:
            AddInEscape(byte);
            return;
        case State::ControlSequence:
            AddInControlSequence(byte);
            return;
        case State::LinuxFunction:
            state_ = State::Ground;
            if (IsControlByte(byte) || byte >= 0x80) {
                AddInGround(byte);
            } else if (byte >= 'A' && byte <= 'E') {
                PushExtended(kF1 + (byte - 'A'));
            }
            return;
        case State::SingleShift:
            state_ = State::Ground;
            if (IsControlByte(byte) || byte >= 0x80) {
                AddInGround(byte);
            } else if (byte == 'M') {
                Push(KeyKind::Ordinary, kEnterKey);  // Enter of the keypad
            } else {
                PushExtended(ScanCodeOfFinalByte(byte));
            }
            return;
        case State::ControlString:
            if (byte == kBell || byte == kCancel || byte == kSubstitute) state_ = State::Ground;
            if (byte == kEscape) state_ = State::StringEscape;
            if (byte == kCtrlC) {
                state_ = State::Ground;
                Push(KeyKind::Break, 0);
            }
            return;
        case State::StringEscape:
            if (byte == '\\') {  // the string terminator
                state_ = State::Ground;
                return;
            }
            state_ = State::Escape;
            AddInEscape(byte);
            return;
        case State::Utf8:
            AddInUtf8(byte);
            return;
    }
}

void KeyDecoder::AddInGround(uint8_t byte) {
    state_ = State::Ground;
    if (byte == kCtrlC) {
        Push(KeyKind::Break, 0);
    } else if (byte == kSubstitute) {
        Push(KeyKind::Suspend, 0);
    } else if (byte == kEscape) {
        state_ = State::Escape;
    } else if (byte == kCarriageReturn || byte == kLineFeed) {
        Push(KeyKind::Ordinary, kEnterKey);
        after_carriage_return_ = byte == kCarriageReturn;
    } else if (byte == kDelete || byte == kBackspace) {
        Push(KeyKind::Ordinary, kBackspaceKey);
    } else if (byte == 0) {
        // Ctrl-Space: a lone 0 would read as the first half of a two-code key.
    } else if (byte < 0x80) {
        Push(KeyKind::Ordinary, byte);
    } else if (byte >= 0xC2 && byte <= 0xF4) {
        state_ = State::Utf8;
        utf8_missing_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
        utf8_minimum_ = utf8_missing_ == 1 ? 0x80 : utf8_missing_ == 2 ? 0x800 : 0x10000;
        utf8_value_ = byte & (0x3F >> utf8_missing_);
    }
    // Any other byte above 0x7F cannot start a UTF-8 character: dropped.
}

void KeyDecoder::AddInEscape(uint8_t byte) {
    state_ = State::Ground;
    switch (byte) {
        case '[':
            state_ = State::ControlSequence;
            parameters_.clear();
            sequence_odd_ = false;
            return;
        case 'O':
            state_ = State::SingleShift;
            return;
        case ']':
        case 'P':
        case '_':
        case '^':
        case 'X':
            state_ = State::ControlString;
            return;
        case kEscape:
            Push(KeyKind::Ordinary, kEscKey);  // the first Esc was alone
            state_ = State::Escape;
            return;
        case kCtrlC:
            Push(KeyKind::Break, 0);
            return;
        default:
            break;
    }
    if (byte >= 0x80) {
        Push(KeyKind::Ordinary, kEscKey);
        AddInGround(byte);
    }
    // Esc and a character is what a terminal sends for Alt and that key, which this keyboard
    // does not have: dropped, so that Alt-Q never reads as Q.
}

void KeyDecoder::AddInControlSequence(uint8_t byte) {
    if (IsControlByte(byte) || byte >= 0x80) {  // a broken sequence: dropped
        AddInGround(byte);
        return;
    }
    if (byte == '[' && parameters_.empty() && !sequence_odd_) {
        state_ = State::LinuxFunction;
        return;
    }
    if (byte >= 0x40) {
        state_ = State::Ground;
        FinishControlSequence(byte);
        return;
    }
    if (byte < 0x30 || parameters_.size() >= kLongestParameters) {
        sequence_odd_ = true;  // intermediate bytes, or parameters no key has
        return;
    }
    parameters_.push_back(static_cast<char>(byte));
}

void KeyDecoder::FinishControlSequence(uint8_t final_byte) {
    if (sequence_odd_) return;
    if (final_byte == '~') {
        PushExtended(ScanCodeOfTildeNumber(parameters_));
        return;
    }
    // Cursor keys come as Esc [ A or, from some terminals, Esc [ 1 A; with modifiers they have
    // further parameters and are not keys of this keyboard.
    if (parameters_.empty() || parameters_ == "1") PushExtended(ScanCodeOfFinalByte(final_byte));
}

void KeyDecoder::AddInUtf8(uint8_t byte) {
    if ((byte & 0xC0) != 0x80) {  // the character broke off: dropped
        AddInGround(byte);
        return;
    }
    utf8_value_ = (utf8_value_ << 6) | (byte & 0x3F);
    if (--utf8_missing_ > 0) return;
    state_ = State::Ground;
    const bool valid = utf8_value_ >= static_cast<char32_t>(utf8_minimum_) &&
                       utf8_value_ <= 0x10FFFF && !(utf8_value_ >= 0xD800 && utf8_value_ <= 0xDFFF);
    if (!valid) return;
    const int code = UnicodeToCp437(utf8_value_);
    if (code > 0) Push(KeyKind::Ordinary, static_cast<uint8_t>(code));
}

}  // namespace pc
