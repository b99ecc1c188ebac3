#include "converter/screen/banner.h"

#include <string>

#include "converter/machine/console.h"
#include "converter/screen/text_screen.h"

namespace queldar {
namespace {

constexpr char kDoubleHorizontalLine = static_cast<char>(205);  // code page 437

}  // namespace

void ShowBanner(Console& console) {
    PrintCentred(console, "QUELDAR v1.00 - MacPaint pictures to GIF files in VGA, XVGA, EGA, MCGA.",
                 1, kLightGreen);
    PrintCentred(console, std::string(70, kDoubleHorizontalLine), 2, kRed);
    PrintCentred(console, "Native Linux build on a stand-in DOS PC, written afresh in C++ (2026)",
                 3, kLightGrey);
    PrintCentred(console, "GIF and 'Graphics Interchange Format' are trademarks (tm)", 4,
                 kLightGrey);
    PrintCentred(console, "of CompuServe, Inc. an H&R Block Company", 5, kLightGrey);
}

}  // namespace queldar
