// The one error handler: clears the screen, beeps, shows the error's message on row 12 and
// waits for a key; then resumes at the viewer menu (5, and a command or rename that failed),
// at the file dialog start (53, 76) or ends the program.
#pragma once

#include <cstdint>
#include <string>

#include "converter/flow/flow_point.h"

namespace queldar {

struct Environment;
struct ConverterState;

// The message for an error number, from the data drive letter and measured free space that
// the disk set-up left and the section of the failing step.
std::string ErrorMessage(int number, int32_t section, const ConverterState& state);

// Where the flow goes on after the handler has shown error `number`.
FlowPoint ResumePointAfter(int number);

// `drive` is the letter of the drive a disk error was met on (0: the drive measured last).
FlowPoint RunErrorHandler(Environment& env, ConverterState& state, int number, char drive = 0);

}  // namespace queldar
