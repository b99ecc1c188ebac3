#include "converter/cli/png_encoding.h"

#include <png.h>

#include <stdexcept>

namespace queldar::cli {
namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

// libpng reports errors by longjmp back here: this frame holds no C++ object a jump could
// skip (GCC 12 also fails at -O3 on a setjmp among them). False when libpng failed.
bool WriteRows(png_structp png, png_infop info, const uint8_t* bitmap, int width, int height,
               uint8_t* row, std::vector<uint8_t>* out) {
    if (setjmp(png_jmpbuf(png))) return false;
    const size_t row_bytes = static_cast<size_t>(width) / 8;
    png_set_write_fn(png, out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 1,
                 PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // MacPaint's 1 is black; grey scale's 1 is white.
        const uint8_t* source = bitmap + row_bytes * static_cast<size_t>(y);
        for (size_t i = 0; i < row_bytes; ++i) row[i] = static_cast<uint8_t>(~source[i]);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::vector<uint8_t> EncodeOneBitPng(const uint8_t* bitmap, int width, int height) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) throw std::runtime_error("libpng could not start");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("libpng failed");
    }
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(static_cast<size_t>(width) / 8);
    const bool written = WriteRows(png, info, bitmap, width, height, row.data(), &out);
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("libpng failed");
    return out;
}

}  // namespace queldar::cli
