// The conventions every text screen follows: messages centred on a row in a colour, and
// one-key answers upper-cased into KeyAnswer.
#pragma once

#include <string>
#include <string_view>

namespace queldar {

class Console;
struct ConverterState;

// Colours the program uses on its text screens.
enum TextColour : int {
    kGreen = 2,
    kRed = 4,
    kLightGrey = 7,
    kLightGreen = 10,
    kYellow = 14,
    kBrightWhite = 15,
    kLightGreenBlinking = 26,
};

// Column 39 - floor(length / 2), then the text and column 1 of the next row.
void PrintCentred(Console& console, std::string_view text, int row, int colour);
int CentredColumn(std::string_view text);

// One key, without echo or Enter, upper-cased (a .. z only) into KeyAnswer.
void TakeKeyAnswer(Console& console, ConverterState& state);

}  // namespace queldar
