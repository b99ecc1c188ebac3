#include "converter/machine/graphics.h"

#include <algorithm>
#include <cstring>

#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"
#include "pc/pc.h"

namespace queldar {

int16_t Graphics::ReadPixel(int x, int y) const {
    if (!pc_.video.graphics()) RaiseError(kIllegalFunctionCall);
    return static_cast<int16_t>(pc_.video.PixelAttribute(x, y));
}

void Graphics::ReadPixelRow(int y, int width, uint8_t* out) const {
    if (width <= 0) return;
    if (!pc_.video.graphics()) RaiseError(kIllegalFunctionCall);
    const pc::ModeGeometry screen = pc_.video.geometry();
    const bool on_screen = y >= 0 && y < screen.height;
    const int inside = on_screen ? std::min(width, screen.width) : 0;
    if (inside > 0) pc_.video.PixelRow(y, inside, out);
    std::memset(out + inside, 0xFF, static_cast<size_t>(width - inside));  // -1 beyond the screen
}

void Graphics::SetPaletteRegister(int attribute, int32_t colour) {
    if (attribute < 0 || attribute > 15 || colour < 0 || colour > 63)
        RaiseError(kIllegalFunctionCall);
    pc_.video.SetPaletteRegister(attribute, static_cast<uint8_t>(colour));
}

}  // namespace queldar
