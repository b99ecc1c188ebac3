// The whole page as a PNG in the page: the same function the native build gives with libpng,
// here handed to the page's own PNG writer, which lays the file out as libpng does.
#include <emscripten.h>

#include <cstdlib>

#include "converter/cli/png_encoding.h"

namespace {

// Module.oneBitPng(bitmap, width, height) returns the file's bytes; they are copied into
// memory from malloc, which the caller frees.
EM_JS(uint8_t*, PagePngFromScript, (const uint8_t* bitmap, int width, int height, size_t* length), {
    const bits = HEAPU8.slice(bitmap, bitmap + (width / 8) * height);
    const png = Module["oneBitPng"](bits, width, height);
    const at = _malloc(png.length);
    HEAPU8.set(png, at);
    HEAPU32[length >> 2] = png.length;
    return at;
});

}  // namespace

namespace queldar::cli {

std::vector<uint8_t> EncodeOneBitPng(const uint8_t* bitmap, int width, int height) {
    size_t length = 0;
    uint8_t* png = PagePngFromScript(bitmap, width, height, &length);
    std::vector<uint8_t> bytes(png, png + length);
    std::free(png);
    return bytes;
}

}  // namespace queldar::cli
