#include "converter/containers/archive_signature.h"

#include <string_view>

namespace queldar::containers {
namespace {

bool StartsWith(std::span<const uint8_t> head, std::string_view magic, size_t at = 0) {
    if (head.size() < at + magic.size()) return false;
    for (size_t i = 0; i < magic.size(); ++i)
        if (head[at + i] != static_cast<uint8_t>(magic[i])) return false;
    return true;
}

}  // namespace

ArchiveSignature ArchiveSignatureOf(std::span<const uint8_t> head) {
    using namespace std::string_view_literals;
    if (StartsWith(head, "PK\x03\x04"sv) || StartsWith(head, "PK\x05\x06"sv))
        return ArchiveSignature::Zip;
    if (StartsWith(head, "ustar"sv, 257)) return ArchiveSignature::Tar;
    if (StartsWith(head, "\x1F\x8B"sv)) return ArchiveSignature::Gzip;
    if (StartsWith(head, "BZh"sv)) return ArchiveSignature::Bzip2;
    if (StartsWith(head,
                   "\xFD"
                   "7zXZ\0"sv))
        return ArchiveSignature::Xz;
    return ArchiveSignature::None;
}

}  // namespace queldar::containers
