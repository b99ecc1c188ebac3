// Saving the shown picture as a GIF87a file: the pixels are read back into the raw work
// file, the LZW encoder turns that into temp.lzw through the command processor, and the
// GIF file is assembled around the code stream and renamed to the output name.
#pragma once

#include <cstdint>
#include <string>

namespace queldar {

struct Environment;

void SaveViewAsGif(Environment& env, const std::string& output_name, const int16_t& palette_segment,
                   const int16_t& palette_offset, const int16_t& buffer_segment,
                   const int16_t& buffer_offset, const int16_t& screen_width,
                   const int16_t& screen_height, const int16_t& picture_width,
                   const int16_t& picture_height, const int16_t& disk_mode);

}  // namespace queldar
