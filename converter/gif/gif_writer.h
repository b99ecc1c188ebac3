// Saving the shown picture as a GIF87a file: the pixels are read back into the raw work
// file, the LZW encoder turns that into temp.lzw through the command processor, and the
// GIF file is assembled around the code stream and renamed to the output name.
#pragma once

#include <cstdint>
#include <string>

#include "converter/machine/program_services.h"
#include "converter/picture/view_pixels.h"

namespace queldar {

struct Environment;

// What one save writes, and with what.
struct GifSaveRequest {
    std::string output_name;
    FarAddress palette;     // PaletteTable: colours 0 .. 15 as red, green, blue levels 0 .. 63
    FarAddress buffer;      // FileDataBuffer: the rows and the blocks pass through it
    SavedArea area;         // the logical screen, and the picture read back from its top left
    int16_t disk_mode = 0;  // 0 hard disk, 1 dual floppy
};

void SaveViewAsGif(Environment& env, const GifSaveRequest& request);

}  // namespace queldar
