// The memory-image pair of the 320 x 200 view: the screen memory as BldName.bld and the
// colours as BldName.plt, each behind a 7-byte header.
#pragma once

namespace queldar {

struct Environment;
struct ConverterState;

void ExportMemoryImages(Environment& env, ConverterState& state);

}  // namespace queldar
