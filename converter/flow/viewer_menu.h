// The viewer menu: the four views of the decoded picture, converting another picture, or
// quitting. Every view ends back at the menu.
#pragma once

#include "converter/flow/flow_point.h"

namespace queldar {

struct Environment;
struct ConverterState;

FlowPoint RunViewerMenu(Environment& env, ConverterState& state);

}  // namespace queldar
