// What a given file holds, as JSON for the page: what it is ("kind", as listings name it),
// whether it holds many files, and each file found with its path inside, names, type and
// creator (Mac OS Roman bytes, which the page decodes), data fork's size and the verdict of the
// picture check; and each problem met on the way, with where.
#pragma once

#include <string>

#include "web/wasm/given_file.h"

namespace queldar::web {

std::string FoundJson(const GivenFile& given);

// A JSON array of texts.
std::string TextArray(const std::vector<std::string>& texts);

}  // namespace queldar::web
