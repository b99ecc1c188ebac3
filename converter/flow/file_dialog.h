// The picture and output file dialog: the picture directory and its listing, the picture
// name, the GIF name, the memory-image option and the confirmation.
#pragma once

#include <string_view>

#include "converter/flow/flow_point.h"

namespace queldar {

struct Environment;
struct ConverterState;

FlowPoint RunFileDialog(Environment& env, ConverterState& state);

// A typed output name that would reach outside the current directory, or that no file may
// be called: the directory separators and drive colon, the double quote, the wildcards and
// control codes.
bool HoldsRefusedNameCharacter(std::string_view name);

}  // namespace queldar
