#include "converter/screen/text_screen.h"

#include "converter/machine/console.h"
#include "converter/machine/numbers.h"
#include "converter/state.h"

namespace queldar {

int CentredColumn(std::string_view text) {
    return 39 - static_cast<int>(text.size()) / 2;
}

void PrintCentred(Console& console, std::string_view text, int row, int colour) {
    console.SetColour(colour);
    console.MoveCursor(row, CentredColumn(text));
    console.PrintLine(text);
}

void TakeKeyAnswer(Console& console, ConverterState& state) {
    state.KeyAnswer = UpperCase(console.ReadKey());
}

}  // namespace queldar
