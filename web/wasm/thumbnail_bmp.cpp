#include "web/wasm/thumbnail_bmp.h"

#include <algorithm>

namespace queldar::web {
namespace {

constexpr int kGreys = 17;
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kPaletteBytes = 4 * kGreys;

void Put16(std::vector<uint8_t>& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

}  // namespace

std::vector<uint8_t> GreyBmp(const std::vector<uint8_t>& whites, int width, int height) {
    const uint32_t pixels_at = kFileHeaderBytes + kInfoHeaderBytes + kPaletteBytes;
    const uint32_t pixel_bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    std::vector<uint8_t> out;
    out.reserve(pixels_at + pixel_bytes);
    // The file header: "BM", the file's size, two reserved words, where the pixels start.
    out.push_back('B');
    out.push_back('M');
    Put32(out, pixels_at + pixel_bytes);
    Put32(out, 0);
    Put32(out, pixels_at);
    // The info header: its size, width, height (positive: rows from the bottom up), one plane,
    // 8 bits a pixel, no compression, the pixels' size, 72 dpi both ways, the colours used and
    // all of them important.
    Put32(out, kInfoHeaderBytes);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 8);
    Put32(out, 0);
    Put32(out, pixel_bytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, kGreys);
    Put32(out, 0);
    // The palette: blue, green, red and a reserved byte for each grey.
    for (int whites_in_block = 0; whites_in_block < kGreys; ++whites_in_block) {
        const auto grey = static_cast<uint8_t>((whites_in_block * 255 + 8) / 16);
        out.insert(out.end(), {grey, grey, grey, 0});
    }
    // Rows of a width that is a multiple of 4 need no padding.
    for (int row = height - 1; row >= 0; --row) {
        const auto begin = whites.begin() + static_cast<ptrdiff_t>(row) * width;
        out.insert(out.end(), begin, begin + width);
    }
    return out;
}

}  // namespace queldar::web
