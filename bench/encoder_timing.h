// Timing the encoder program against giflib's encoder on the same pixels: both run as whole
// processes on a raw pixel file in a directory of their own, as the converter runs the
// encoder during a save, and both outputs are decoded again afterwards.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "bench/pixel_sets.h"

namespace bench {

struct EncoderPrograms {
    std::filesystem::path zandokh;  // the installed zandokh.ovl
    std::filesystem::path giflib_encoder;
};

struct EncoderFigures {
    std::string data_set;
    uint64_t input_bytes = 0;
    int runs = 0;
    double zandokh_seconds = 0;  // median of the runs
    double giflib_seconds = 0;
    uint64_t zandokh_output_bytes = 0;  // temp.lzw: the bare code stream
    uint64_t giflib_output_bytes = 0;   // the whole GIF file
    std::string problem;                // empty when every run ended well and both decoded
};

// Writes the pixels to temp.raw in `work`, runs each encoder once untimed, then `runs` times
// in turn, and checks both outputs with giflib's decoder.
EncoderFigures TimeEncoders(const EncoderPrograms& programs, const std::string& data_set,
                            const Pixels& pixels, int runs, const std::filesystem::path& work);

}  // namespace bench
