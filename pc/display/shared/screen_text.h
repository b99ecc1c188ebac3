// The PC's text cells as the host's text: code page 437 through our own table to UTF-8, so
// that codes 1 .. 31 and 127 appear as the symbols the PC draws rather than control codes.
#pragma once

#include <cstdint>
#include <string>

namespace pc {

struct Frame;

// Appends one Unicode character in UTF-8.
void AppendUtf8(std::string& text, char32_t character);

// The UTF-8 text of one code page 437 code as a display shows it (code 0 is a blank).
std::string Cp437AsUtf8(uint8_t code);

// Text row `row` (0-based) of the frame's cells in UTF-8, without the blanks at its end.
std::string TextRowAsUtf8(const Frame& frame, int row);

// A cell that shows nothing: a blank, code 0 or the no-break blank 255.
bool IsBlankCharacter(uint8_t code);

}  // namespace pc
