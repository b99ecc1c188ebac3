// The one-time disk set-up: hard disk or dual floppy, the free-space checks and the presence
// of the program files that a conversion needs later.
#pragma once

#include <string>

#include "converter/flow/flow_point.h"

namespace queldar {

struct Environment;
struct ConverterState;

constexpr float kHardDiskMinimumBytes = 368640;  // 360 x 1024
constexpr float kFloppyMinimumBytes = 184320;    // 180 x 1024

FlowPoint RunDiskSetUp(Environment& env, ConverterState& state);

// Puts the letter into the data drive letter and measures that drive's free bytes as the
// single-precision product of its three unsigned counts.
float MeasureFreeSpace(Environment& env, ConverterState& state, const std::string& letter);

}  // namespace queldar
