#include "converter/view/memory_image_export.h"

#include "converter/machine/environment.h"
#include "converter/state.h"
#include "converter/view/palette_programming.h"

namespace queldar {
namespace {

constexpr uint16_t kVideoSegment = 0xA000;
constexpr uint16_t kScreenBytes = 64000;  // 200 rows of 320 bytes
constexpr uint16_t kPaletteBytes = 768;   // 256 colours of red, green, blue

}  // namespace

void ExportMemoryImages(Environment& env, ConverterState& state) {
    env.files.SaveMemoryImage(state.BldName + ".bld", kVideoSegment, 0, kScreenBytes);
    CapturePalette(env.routines, env.pc.memory, state);
    env.files.SaveMemoryImage(state.BldName + ".plt",
                              static_cast<uint16_t>(state.PaletteTable.segment),
                              static_cast<uint16_t>(state.PaletteTable.offset), kPaletteBytes);
}

}  // namespace queldar
