#include "converter/machine/numbers.h"

#include <cfenv>
#include <cmath>
#include <cstdio>

#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"

namespace queldar {

int32_t RoundHalfEven(double value) {
    // nearbyint rounds in the current mode, which is round-to-nearest-even unless changed.
    std::fesetround(FE_TONEAREST);
    return static_cast<int32_t>(std::nearbyint(value));
}

int32_t Floor(double value) {
    return static_cast<int32_t>(std::floor(value));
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
    if (magnitude < 1e7 && magnitude == std::floor(magnitude)) {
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
        word = static_cast<int16_t>(std::trunc(real));
        return;
    }
    word = static_cast<int16_t>(RoundHalfEven(static_cast<double>(real) - 65536.0));
}

void NormaliseFarAddress(int16_t& segment, int16_t& offset) {
    float segment_value = 0, offset_value = 0;
    WordToReal(segment, segment_value);
    WordToReal(offset, offset_value);
    // A segment past FFFF wraps, as the 8086's address arithmetic does.
    const float new_segment = std::fmod(segment_value + std::floor(offset_value / 16.0f), 65536.0f);
    const float new_offset = std::fmod(offset_value, 16.0f);
    RealToWord(new_segment, segment);
    RealToWord(new_offset, offset);
}

}  // namespace queldar
