// Code page 437, the character set of the PC's text screen and of its file names, as Unicode.
// Codes 1 .. 31 and 127 are the screen's symbols (smileys, card suits, arrows, the house), not
// control codes: a text cell shows them as pictures.
#pragma once

#include <cstdint>

namespace pc {

// Code 0 gives U+0000, which every display shows as a blank cell.
char32_t Cp437ToUnicode(uint8_t code);

// The code page 437 code of a Unicode character, or -1 when the code page has none.
// U+0000 gives 0; the ASCII control codes 1 .. 31 and 127 give -1 (their codes are symbols).
int UnicodeToCp437(char32_t character);

}  // namespace pc
