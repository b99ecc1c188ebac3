// A file given to the page, opened through the chain of container readers as `queldar convert`
// opens its inputs: the same sniffing, readers, nesting, AppleDouble pairing and picture check,
// with the page's own unpacking of zip, tar and gzip in the place of libarchive.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "converter/containers/chain.h"

namespace queldar::web {

struct GivenFile {
    containers::Opened opened;
    // Each file found's data fork in one piece (empty where it has none).
    std::vector<containers::SharedBytes> data;
    // For a container of many files: where `queldar convert` writes each picture's outputs,
    // below `folder` (named after the container) and without the extension; empty for others.
    std::vector<std::string> stems;
    std::string folder;
};

bool IsPicture(const containers::FoundFile& file);

// `bytes` stay the caller's and must outlive the result.
GivenFile ReadGivenFile(std::span<const uint8_t> bytes, const std::string& name);

}  // namespace queldar::web
