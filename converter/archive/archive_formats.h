// zip, tar, and gzip, bzip2 or xz compression (of an archive, or of one file such as a disk
// image), read through libarchive for the chain of container readers. Such files are known by
// their first bytes here; libarchive itself is in a module of its own (archive_module.h),
// loaded at the first file that needs it, and a module that cannot be had makes the file one
// that cannot be read, with why. Native builds only: the page unpacks these in the browser.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter/containers/chain.h"

namespace queldar::archive {

class ArchiveFormats : public containers::ExtraFormat {
public:
    std::string Sniff(std::span<const uint8_t> head, uint64_t size) const override;
    containers::Listing Open(const containers::SharedBytes& file,
                             uint64_t largest_member_bytes) const override;
};

}  // namespace queldar::archive
