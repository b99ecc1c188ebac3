// Loading the chosen picture file into FileDataBuffer and unpacking it into PictureBitmap.
#pragma once

#include "converter/machine/program_services.h"
#include "converter/picture/macpaint_data.h"

namespace pc {
class Memory;
}

namespace queldar {

struct Environment;
struct ConverterState;

// Clears the view, reads the file named by MacPicName, shows "Decoding ..." (from which on
// the section is 100) and unpacks the picture. The viewer menu follows.
//
// The header is 640 bytes after a MacBinary prefix and 512 bytes without one; everything
// after it is loaded, at most the 52,000 bytes of FileDataBuffer, and the rest of the buffer
// is zero, so a short or damaged file decodes to white where its data end and never shows
// what an earlier picture or save left there.
void LoadPicture(Environment& env, ConverterState& state);

// Unpacks FileDataBuffer at `source` into PictureBitmap at `destination`, both in the PC's
// memory, as UnpackBits does (converter/picture/packbits.h): never reading past the
// buffer's 52,000 bytes and writing the last item whole.
void UnpackPicture(pc::Memory& memory, const FarAddress& source, const FarAddress& destination);

}  // namespace queldar
