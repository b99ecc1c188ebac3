// The list of what a dropped file holds as JSON for the page: one object per item with its
// kind ("picture" or "not-picture"), path, Mac name, type and creator (byte arrays in Mac OS
// Roman, which the page decodes), warnings and reason.
#pragma once

#include <string>
#include <vector>

#include "web/wasm/dropped_file.h"

namespace queldar::web {

std::string FoundJson(const std::vector<FoundFile>& found);

}  // namespace queldar::web
