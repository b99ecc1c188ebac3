// Which kind of file a file's first bytes show, strongest signatures first, so that a weak one
// (MacBinary I has no signature at all) is tried only when nothing else fits.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace queldar::containers {

enum class Format {
    None,  // no container: a file in its own right
    MacBinary,
    BinHex,
    AppleSingle,
    AppleDouble,
    DiskCopy,
    PartitionMap,
    Mfs,
    Hfs,
    HfsPlus,
    Refused,  // a Mac archive we do not unpack (StuffIt, Compact Pro)
};

// How many first bytes sniffing looks at: enough for a volume's header at 1024, a partition map
// spaced by 2048, and a BinHex file's line after a mail's headers; and few enough that sniffing
// every file of a CD-ROM read in place touches two pages of each.
constexpr uint64_t kSniffBytes = 8192;

// `type` is the Mac type where the container of this file records one.
Format Sniff(std::span<const uint8_t> head, uint64_t size, std::optional<uint32_t> type);

// The name of a format, as messages and listings give it ("an HFS volume").
std::string FormatName(Format format);

}  // namespace queldar::containers
