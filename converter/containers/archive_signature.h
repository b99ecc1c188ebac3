// The signatures of the archives and compressed files that the chain leaves to a reader outside
// it (libarchive natively, the page's own script in the browser), so that both know the same
// files by the same first bytes.
#pragma once

#include <cstdint>
#include <span>

namespace queldar::containers {

enum class ArchiveSignature { None, Zip, Tar, Gzip, Bzip2, Xz };

ArchiveSignature ArchiveSignatureOf(std::span<const uint8_t> head);

}  // namespace queldar::containers
