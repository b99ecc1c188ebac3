#include "converter/machine/numbers.h"

#include <cmath>
#include <cstdio>

#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"

namespace queldar {

namespace {

// The whole number at or below `value`, worked out here rather than by the maths library,
// which the program then does not load at all. A magnitude from 2^62 on is whole already.
double WholeBelow(double value) {
    if (!(std::fabs(value) < 0x1p62)) return value;
    const auto truncated = static_cast<double>(static_cast<int64_t>(value));
    return truncated > value ? truncated - 1 : truncated;
}

}  // namespace

int32_t RoundHalfEven(double value) {
    const double below = WholeBelow(value);
    const double fraction = value - below;  // exact: a double's fraction is a double
    const bool up = fraction > 0.5 || (fraction == 0.5 && static_cast<int64_t>(below) % 2 != 0);
    return static_cast<int32_t>(up ? below + 1 : below);
}

int32_t Floor(double value) {
    return static_cast<int32_t>(WholeBelow(value));
}

int32_t Remainder(int32_t dividend, int32_t divisor) {
    if (divisor == 0) RaiseError(kDivisionByZero);
    return dividend % divisor;  // C++ truncates, so the sign is the dividend's
}

std::string NumberText(int32_t value) {
    std::string text(value < 0 ? 0 : 1, ' ');  // the sign's place
    text += std::to_string(value);
    return text;
}

std::string NumberText(float value) {
    const std::string sign = value < 0 ? "-" : " ";
    const double magnitude = std::fabs(static_cast<double>(value));
    char digits[32];
    if (magnitude < 1e7 && magnitude == WholeBelow(magnitude)) {
        std::snprintf(digits, sizeof digits, "%.0f", magnitude);
        return sign + digits;
    }
    // Seven significant digits at most, as single precision holds them.
    std::snprintf(digits, sizeof digits, "%.7G", magnitude);
    std::string text = digits;
    if (text.rfind("0.", 0) == 0) text.erase(0, 1);  // .5 rather than 0.5
    return sign + text;
}

std::string UpperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return result;
}

std::string RightPart(std::string_view text, int count) {
    if (count < 0) RaiseError(kIllegalFunctionCall);
    const size_t n = std::min<size_t>(static_cast<size_t>(count), text.size());
    return std::string(text.substr(text.size() - n));
}

std::string MiddlePart(std::string_view text, int start, int count) {
    if (start < 1 || count < 0) RaiseError(kIllegalFunctionCall);
    if (static_cast<size_t>(start) > text.size()) return "";
    return std::string(text.substr(static_cast<size_t>(start) - 1, static_cast<size_t>(count)));
}

int FindText(int start, std::string_view text, std::string_view wanted) {
    if (start < 1) RaiseError(kIllegalFunctionCall);
    if (static_cast<size_t>(start) > text.size() + 1) return 0;
    const size_t at = text.find(wanted, static_cast<size_t>(start) - 1);
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Character(int code) {
    if (code < 0 || code > 255) RaiseError(kIllegalFunctionCall);
    return std::string(1, static_cast<char>(code));
}

int CodeOf(std::string_view text) {
    if (text.empty()) RaiseError(kIllegalFunctionCall);
    return static_cast<unsigned char>(text[0]);
}

std::string Blanks(int count) {
    return Copies(count, ' ');
}

std::string Copies(int count, char character) {
    if (count < 0) RaiseError(kIllegalFunctionCall);
    return std::string(static_cast<size_t>(count), character);
}

void WordToReal(const int16_t& word, float& real) {
    real = word >= 0 ? static_cast<float>(word) : static_cast<float>(word) + 65536.0f;
}

void RealToWord(const float& real, int16_t& word) {
    if (real <= 32767.0f) {
        word = static_cast<int16_t>(static_cast<int32_t>(real));  // towards zero
        return;
    }
    word = static_cast<int16_t>(RoundHalfEven(static_cast<double>(real) - 65536.0));
}

void NormaliseFarAddress(int16_t& segment, int16_t& offset) {
    float segment_value = 0, offset_value = 0;
    WordToReal(segment, segment_value);
    WordToReal(offset, offset_value);
    // A segment past FFFF wraps, as the 8086's address arithmetic does. The values are whole
    // numbers of 0 .. 65,535, so the arithmetic is exact in whole numbers too.
    const auto segment_word = static_cast<uint32_t>(segment_value);
    const auto offset_word = static_cast<uint32_t>(offset_value);
    const auto new_segment = static_cast<float>((segment_word + offset_word / 16) % 65536);
    const auto new_offset = static_cast<float>(offset_word % 16);
    RealToWord(new_segment, segment);
    RealToWord(new_offset, offset);
}

}  // namespace queldar
