#include "converter/machine/graphics.h"

#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"
#include "pc/pc.h"

namespace queldar {

int16_t Graphics::ReadPixel(int x, int y) const {
    if (!pc_.video.graphics()) RaiseError(kIllegalFunctionCall);
    return static_cast<int16_t>(pc_.video.PixelAttribute(x, y));
}

void Graphics::SetPaletteRegister(int attribute, int32_t colour) {
    if (attribute < 0 || attribute > 15 || colour < 0 || colour > 63)
        RaiseError(kIllegalFunctionCall);
    pc_.video.SetPaletteRegister(attribute, static_cast<uint8_t>(colour));
}

}  // namespace queldar
