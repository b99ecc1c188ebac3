// Unpacking a MacPaint picture: PackBits items read from FileDataBuffer until the 51,840
// bytes of PictureBitmap are produced.
#pragma once

#include "converter/machine/program_services.h"
#include "converter/picture/packbits.h"

namespace pc {
class Memory;
}

namespace queldar {

// Reads items from `source` (FileDataBuffer) and writes PictureBitmap at `destination` until
// 51,840 bytes are produced; the last item is written whole, so up to 128 bytes beyond the
// bitmap are written, inside the 52,000 bytes of its table. The source is never read past
// its 52,000 bytes: from there on the decoder meets zero bytes (each a literal of one white
// byte), so damaged data end in white and decoding still stops with the bitmap full.
void UnpackPicture(pc::Memory& memory, const FarAddress& source, const FarAddress& destination);

}  // namespace queldar
