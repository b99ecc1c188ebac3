#include "converter/containers/sniff.h"

#include "converter/containers/apple_single.h"
#include "converter/containers/binhex.h"
#include "converter/containers/disk_copy.h"
#include "converter/containers/hfs.h"
#include "converter/containers/macbinary.h"
#include "converter/containers/mfs.h"
#include "converter/containers/partition_map.h"
#include "converter/containers/refused_formats.h"

namespace queldar::containers {

Format Sniff(std::span<const uint8_t> head, uint64_t size, std::optional<uint32_t> type) {
    if (SniffDiskCopy(head, size)) return Format::DiskCopy;
    if (SniffMacBinaryWithCrc(head, size)) return Format::MacBinary;
    switch (SniffAppleSingle(head)) {
        case AppleWrapper::Single:
            return Format::AppleSingle;
        case AppleWrapper::Double:
            return Format::AppleDouble;
        case AppleWrapper::None:
            break;
    }
    if (SniffPartitionMap(head)) return Format::PartitionMap;
    if (SniffHfs(head)) return Format::Hfs;
    if (SniffHfsPlus(head)) return Format::HfsPlus;
    if (SniffMfs(head)) return Format::Mfs;
    if (!SniffRefusedArchive(head, size, type).empty()) return Format::Refused;
    if (SniffBinHex(head)) return Format::BinHex;
    if (SniffMacBinary(head, size)) return Format::MacBinary;
    return Format::None;
}

std::string FormatName(Format format) {
    switch (format) {
        case Format::None:
            return "a plain file";
        case Format::MacBinary:
            return "a MacBinary file";
        case Format::BinHex:
            return "a BinHex 4.0 file";
        case Format::AppleSingle:
            return "an AppleSingle file";
        case Format::AppleDouble:
            return "an AppleDouble file";
        case Format::DiskCopy:
            return "a DiskCopy 4.2 image";
        case Format::PartitionMap:
            return "a partitioned disk image";
        case Format::Mfs:
            return "an MFS volume";
        case Format::Hfs:
            return "an HFS volume";
        case Format::HfsPlus:
            return "an HFS+ volume";
        case Format::Refused:
            return "a Mac archive";
    }
    return "a file";
}

}  // namespace queldar::containers
