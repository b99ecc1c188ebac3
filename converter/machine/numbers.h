// The number and text operations of the converter's language: rounding with halves to the
// even neighbour, floor, remainder with the sign of the dividend, the decimal text of a
// number, and the text operations that refuse bad arguments with error 5.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace queldar {

int32_t RoundHalfEven(double value);
int32_t Floor(double value);
int32_t Remainder(int32_t dividend, int32_t divisor);  // sign of the dividend

// A blank (or "-") and the digits.
std::string NumberText(int32_t value);
std::string NumberText(float value);

std::string UpperCase(std::string_view text);  // a .. z only
std::string RightPart(std::string_view text, int count);
std::string MiddlePart(std::string_view text, int start, int count);      // start 1-based
int FindText(int start, std::string_view text, std::string_view wanted);  // 0 when not found
std::string Character(int code);
int CodeOf(std::string_view text);
std::string Blanks(int count);
std::string Copies(int count, char character);

// A 16-bit word read as 0 .. 65,535, and back.
void WordToReal(const int16_t& word, float& real);
void RealToWord(const float& real, int16_t& word);
void NormaliseFarAddress(int16_t& segment, int16_t& offset);

}  // namespace queldar
