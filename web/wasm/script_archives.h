// zip, tar and gzip for the chain of container readers in the page, where the native build has
// libarchive: the page's own JavaScript (archives.js, over fflate) unpacks them, and the chain
// pairs AppleDouble files, opens the containers inside and judges each file as it does natively.
// bzip2 and xz files are named as the native build names them, and refused: the page has no
// unpacker for them.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter/containers/chain.h"

namespace queldar::web {

class ScriptArchives : public containers::ExtraFormat {
public:
    std::string Sniff(std::span<const uint8_t> head, uint64_t size) const override;
    containers::Listing Open(const containers::SharedBytes& file,
                             uint64_t largest_member_bytes) const override;
};

}  // namespace queldar::web
