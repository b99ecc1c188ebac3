// The pixels the encoders are timed on: one byte per pixel, colour indexes 0 .. 15, laid out
// as a picture of a given width and height so that giflib can be handed the same rows.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "converter/machine/program_services.h"

namespace pc {
struct Pc;
}

namespace bench {

struct Pixels {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> indices;  // width x height, row after row
};

// Uniformly random indexes 0 .. 15: the worst case for LZW, nearly every string new.
Pixels RandomPixels(int width, int height, uint32_t seed);

// The picture area of view V (288 x 360, greys 0 .. 4) of a MacPaint file, drawn in this
// process by the converter's own loading rules, unpacking and renderer on a stand-in PC.
// Returns an empty picture and sets `problem` when the file cannot be read.
Pixels VgaViewOfPicture(const std::filesystem::path& picture, std::string& problem);

// Where the converter's start-up places PictureBitmap.
constexpr queldar::FarAddress kPictureBitmap{0x1000, 2};

// Loads and unpacks a MacPaint file into PictureBitmap on `pc` by the converter's own loading
// rules, where the converter's start-up places it. False, and `problem` set, when the file
// cannot be read.
bool LoadPicture(pc::Pc& pc, const std::filesystem::path& picture, std::string& problem);

// `tile` repeated across and down a picture of the given size, its top-left corner at 0, 0.
Pixels Tiled(const Pixels& tile, int width, int height);

}  // namespace bench
