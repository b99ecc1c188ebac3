// The converter's program-wide state: the three work tables and their FarAddresses, the disk
// mode and the drive measured last, and the answers of the file dialog.
#pragma once

#include <cstdint>
#include <string>

#include "converter/machine/program_services.h"

namespace queldar {

struct ConverterState {
    WordTable picture_bitmap_table;
    WordTable file_data_table;
    WordTable palette_table;
    FarAddress PictureBitmap;
    FarAddress FileDataBuffer;
    FarAddress PaletteTable;

    int16_t DiskMode = 0;  // 0 hard disk, 1 dual floppy
    std::string DataDriveLetter;
    float MeasuredFreeSpace = 0;

    std::string PicPath;
    std::string MacPicName;
    std::string GifName;
    int16_t BldOption = 0;
    std::string BldName;
    std::string KeyAnswer;

    // 0 for the steps before the picture decoding, 100 from "Decoding ..." on; reported with
    // every numbered error.
    int32_t Section = 0;
};

}  // namespace queldar
