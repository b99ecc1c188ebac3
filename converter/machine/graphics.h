// The graphics services: reading a pixel back and setting an EGA palette register.
#pragma once

#include <cstdint>

namespace pc {
struct Pc;
}

namespace queldar {

class Graphics {
public:
    explicit Graphics(pc::Pc& pc) : pc_(pc) {}
    // The pixel's attribute (mode 13: its byte); -1 outside the screen; error 5 in text mode.
    int16_t ReadPixel(int x, int y) const;
    // The low bytes of ReadPixel(x, y) for x = 0 .. width - 1 into `out`, eight pixels at a
    // time; error 5 in text mode.
    void ReadPixelRow(int y, int width, uint8_t* out) const;
    // Error 5 when the attribute is not 0 .. 15 or the colour not 0 .. 63.
    void SetPaletteRegister(int attribute, int32_t colour);

private:
    pc::Pc& pc_;
};

}  // namespace queldar
