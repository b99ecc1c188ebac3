// The four grey-level views drawn on the PC's screen: the values of view_pixels.h, through
// PlanarPixel in the 16-colour modes and straight into video memory in mode 13.
#pragma once

#include "converter/machine/program_services.h"
#include "converter/picture/view_pixels.h"

namespace pc {
struct Pc;
}

namespace queldar {

// 640 x 480 x 16 (mode 12): 288 x 360 pixels of 2 x 2 blocks at (2c, 2r), colours 0 .. 4.
void DrawVgaView(pc::Pc& pc, const FarAddress& bitmap);
// 640 x 480 x 16 (mode 12): 360 x 480 pixels of 2 x 2 blocks spread over the whole bitmap.
void DrawXvgaView(pc::Pc& pc, const FarAddress& bitmap);
// 640 x 350 x 16 (mode 9): 384 x 350 pixels of 2 x 2 blocks.
void DrawEgaView(pc::Pc& pc, const FarAddress& bitmap);
// 320 x 200 x 256 (mode 13): 192 x 200 pixels of 3 x 4 blocks, colours 0 .. 12, one byte per
// pixel straight into video memory.
void DrawMcgaView(pc::Pc& pc, const FarAddress& bitmap);

}  // namespace queldar
