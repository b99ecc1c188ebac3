// Quick checks with giflib's decoder that each encoder did the whole job: the code stream of
// the encoder program, framed as the converter frames it, and the GIF file of giflib's own
// encoder must both decode to exactly the pixels that went in.
#pragma once

#include <filesystem>
#include <string>

#include "bench/pixel_sets.h"

namespace bench {

// `code_stream` is a bare LZW stream (minimum code size 4), as the encoder writes temp.lzw.
bool CodeStreamDecodesTo(const std::filesystem::path& code_stream, const Pixels& expected,
                         std::string& problem);

bool GifDecodesTo(const std::filesystem::path& gif, const Pixels& expected, std::string& problem);

// Whether a GIF file decodes whole, its first image of the given size.
bool GifDecodesWithSize(const std::filesystem::path& gif, int width, int height,
                        std::string& problem);

}  // namespace bench
