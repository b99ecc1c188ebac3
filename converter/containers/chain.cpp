#include "converter/containers/chain.h"

#include <algorithm>
#include <array>

#include "converter/containers/apple_single.h"
#include "converter/containers/binhex.h"
#include "converter/containers/byte_reader.h"
#include "converter/containers/disk_copy.h"
#include "converter/containers/hfs.h"
#include "converter/containers/macbinary.h"
#include "converter/containers/mfs.h"
#include "converter/containers/partition_map.h"
#include "converter/containers/refused_formats.h"
#include "converter/containers/sniff.h"

namespace queldar::containers {
namespace {

constexpr uint32_t kPictureType = FourCc("PNTG");
constexpr std::string_view kAppleDoublePrefix = "._";
constexpr std::string_view kMacOsxFolder = "__MACOSX";

// A type of zeros, or '????' (what tools write for a file of no known type), records nothing.
bool TypeRecorded(const Member& member) {
    return member.type.has_value() && *member.type != 0 && *member.type != FourCc("????");
}

std::vector<std::string> Joined(std::vector<std::string> path,
                                const std::vector<std::string>& more) {
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

// Gives each member of an archive what its AppleDouble file says (`._NAME` beside NAME, or
// `__MACOSX/DIR/._NAME` for `DIR/NAME`), and drops the AppleDouble files that found theirs and
// every one under __MACOSX.
void PairAppleDouble(Listing& listing) {
    std::vector<Member>& members = listing.members;
    std::vector<bool> drop(members.size(), false);
    for (size_t i = 0; i < members.size(); ++i) {
        Member& header = members[i];
        const bool under_macosx =
            !header.folders.empty() && header.folders.front() == kMacOsxFolder;
        if (under_macosx) drop[i] = true;
        if (header.name.rfind(kAppleDoublePrefix, 0) != 0) continue;
        const auto head = header.data.Head(kSniffBytes);
        if (SniffAppleSingle(head.bytes) != AppleWrapper::Double) continue;
        std::vector<std::string> folders = header.folders;
        if (under_macosx) folders.erase(folders.begin());
        const std::string name = header.name.substr(kAppleDoublePrefix.size());
        for (size_t j = 0; j < members.size(); ++j) {
            if (j == i || members[j].name != name || members[j].folders != folders) continue;
            try {
                const Listing parsed = ReadAppleSingle(header.data.Joined());
                ApplyAppleDouble(parsed.members.front(), members[j]);
                drop[i] = true;
            } catch (const ContainerError& damage) {
                listing.warnings.push_back(header.name + ": " + damage.what());
            }
            break;
        }
    }
    std::vector<Member> kept;
    for (size_t i = 0; i < members.size(); ++i)
        if (!drop[i]) kept.push_back(std::move(members[i]));
    members = std::move(kept);
}

class Walker {
public:
    Walker(const ChainOptions& options, Opened& out) : options_(options), out_(out) {}

    // A file at `path`, inside `depth` containers.
    void Item(std::vector<std::string> path, Member member, int depth) {
        if (!member.damage.empty()) {
            Verdict unreadable{VerdictKind::Unreadable, member.damage};
            Found(std::move(path), std::move(member), std::move(unreadable));
            return;
        }
        if (!member.not_a_picture.empty()) {
            Verdict skipped{VerdictKind::NotAPicture, member.not_a_picture};
            Found(std::move(path), std::move(member), std::move(skipped));
            return;
        }
        if (TypeRecorded(member) && *member.type == kPictureType) {
            Leaf(std::move(path), std::move(member));
            return;
        }
        const SharedBytes head = member.data.Head(kSniffBytes);
        const Format format = Sniff(head.bytes, member.data.size, member.type);
        const ExtraFormat* extra = nullptr;
        std::string extra_name;
        if (format == Format::None) {
            for (const ExtraFormat* candidate : options_.extra) {
                extra_name = candidate->Sniff(head.bytes, member.data.size);
                if (!extra_name.empty()) {
                    extra = candidate;
                    break;
                }
            }
        }
        if (format == Format::None && extra == nullptr) {
            Leaf(std::move(path), std::move(member));
            return;
        }
        const std::string kind = extra ? extra_name : FormatName(format);
        if (depth >= options_.deepest_nesting) {
            Problem(path,
                    kind + " lies inside more than " + std::to_string(options_.deepest_nesting) +
                        " containers; it is not opened",
                    true);
            return;
        }
        if (path.empty()) Describe(kind);
        try {
            if (extra) {
                Extra(path, member, *extra, depth);
            } else {
                Container(path, member, format, depth);
            }
        } catch (const ContainerError& damage) {
            // A file that only looks like a container may still be a picture.
            if (!TypeRecorded(member) && options_.check) {
                const SharedBytes data = member.data.Joined();
                Verdict verdict = options_.check(data.bytes, false);
                if (verdict.kind == VerdictKind::Picture ||
                    verdict.kind == VerdictKind::DamagedPicture) {
                    if (path.empty()) {  // the file itself, not a container after all
                        out_.container = false;
                        out_.kind.clear();
                    }
                    Found(std::move(path), std::move(member), std::move(verdict));
                    return;
                }
            }
            if (path.empty()) out_.failed = out_.files.empty();
            Problem(path, kind + " that cannot be read: " + damage.what(), true);
        }
    }

private:
    void Container(const std::vector<std::string>& path, const Member& member, Format format,
                   int depth) {
        const SharedBytes bytes = member.data.Joined();
        switch (format) {
            case Format::MacBinary:
                return Wrapper(path, member, ReadMacBinary(bytes), depth);
            case Format::BinHex:
                return Wrapper(path, member, ReadBinHex(bytes.bytes, options_.largest_member_bytes),
                               depth);
            case Format::AppleSingle:
                return Wrapper(path, member, ReadAppleSingle(bytes), depth);
            case Format::AppleDouble:
                Found(path, member,
                      {VerdictKind::NotAPicture,
                       "an AppleDouble file: it holds another file's Mac record, not its data"});
                return;
            case Format::DiskCopy: {
                DiskCopyImage image = ReadDiskCopy(bytes);
                Warnings(path, image.warnings);
                return Disk(path, image.sectors, depth);
            }
            case Format::Refused: {
                const SharedBytes head = member.data.Head(kSniffBytes);
                const std::string name =
                    SniffRefusedArchive(head.bytes, member.data.size, member.type);
                throw ContainerError("it is a " + name +
                                     " archive, which is not unpacked here; "
                                     "unpack it with a " +
                                     name + " expander first");
            }
            case Format::PartitionMap:
            case Format::Hfs:
            case Format::HfsPlus:
            case Format::Mfs:
                return Disk(path, bytes, depth);
            case Format::None:
                break;
        }
    }

    // The one file inside a wrapper takes the wrapper's place, named after it.
    void Wrapper(std::vector<std::string> path, const Member& outer, Listing listing, int depth) {
        Warnings(path, listing.warnings);
        Member inner = std::move(listing.members.front());
        if (inner.name.empty()) {
            inner.name = outer.name;
            inner.mac_name = outer.mac_name;
        }
        inner.folders = outer.folders;
        if (!path.empty()) path.back() = WithoutContainerExtensions(path.back());
        Item(std::move(path), std::move(inner), depth + 1);
    }

    // A disk: a partition map of volumes, or one volume.
    void Disk(const std::vector<std::string>& path, const SharedBytes& disk, int depth) {
        const SharedBytes head = disk.Sub(0, std::min<uint64_t>(disk.bytes.size(), kSniffBytes));
        switch (Sniff(head.bytes, disk.bytes.size(), std::nullopt)) {
            case Format::PartitionMap: {
                PartitionMap map = ReadPartitionMap(disk);
                Warnings(path, map.warnings);
                std::vector<const Partition*> volumes;
                for (const Partition& partition : map.partitions)
                    if (HoldsMacVolume(partition)) volumes.push_back(&partition);
                if (volumes.empty()) throw ContainerError("its partition map has no HFS partition");
                if (path.empty()) {
                    Describe("a partitioned disk image");
                    out_.many_files = true;
                }
                for (const Partition* partition : volumes) {
                    // Several volumes: one folder each, named after the partition.
                    std::vector<std::string> where = path;
                    if (volumes.size() > 1) where.push_back(partition->name);
                    try {
                        Volume(where, partition->bytes, depth);
                    } catch (const ContainerError& damage) {
                        Problem(where,
                                "the partition \"" + partition->name +
                                    "\" cannot be read: " + damage.what(),
                                true);
                    }
                }
                return;
            }
            default:
                return Volume(path, disk, depth);
        }
    }

    void Volume(const std::vector<std::string>& path, const SharedBytes& bytes, int depth) {
        const SharedBytes head = bytes.Sub(0, std::min<uint64_t>(bytes.bytes.size(), kSniffBytes));
        Listing listing;
        const Format format = Sniff(head.bytes, bytes.bytes.size(), std::nullopt);
        if (path.empty()) Describe(FormatName(format));
        switch (format) {
            case Format::Hfs:
                listing = ReadHfs(bytes).listing;
                break;
            case Format::Mfs:
                listing = ReadMfs(bytes).listing;
                break;
            case Format::HfsPlus:
                throw ContainerError("it holds an HFS+ volume, which is not read here");
            default:
                throw ContainerError("it holds no HFS or MFS volume");
        }
        Many(path, std::move(listing), depth);
    }

    void Extra(const std::vector<std::string>& path, const Member& member,
               const ExtraFormat& format, int depth) {
        Listing listing = format.Open(member.data.Joined(), options_.largest_member_bytes);
        if (listing.holds_one_file && listing.members.size() == 1) {
            Member& inner = listing.members.front();
            if (inner.name.empty()) inner.name = WithoutContainerExtensions(member.name);
            return Wrapper(path, member, std::move(listing), depth);
        }
        PairAppleDouble(listing);
        Many(path, std::move(listing), depth);
    }

    // A container of many files: each member in its folders below `path`.
    void Many(std::vector<std::string> path, Listing listing, int depth) {
        if (path.empty()) out_.many_files = true;
        // A container inside is a folder named after it.
        if (!path.empty()) path.back() = WithoutContainerExtensions(path.back());
        Warnings(path, listing.warnings);
        for (Member& member : listing.members) {
            std::vector<std::string> where = Joined(path, member.folders);
            where.push_back(member.name);
            Item(std::move(where), std::move(member), depth + 1);
        }
    }

    void Leaf(std::vector<std::string> path, Member member) {
        Found(std::move(path), member, Judge(member));
    }

    Verdict Judge(const Member& member) const {
        const bool typed = TypeRecorded(member);
        if (typed && *member.type != kPictureType)
            return {VerdictKind::NotAPicture,
                    "its type is " + TypeText(*member.type) + ", not PNTG"};
        if (!options_.check) {
            if (typed) return {VerdictKind::Picture, ""};
            return {VerdictKind::NotAPicture, "no type is recorded for it"};
        }
        const SharedBytes data = member.data.Joined();
        return options_.check(data.bytes, typed);
    }

    void Found(std::vector<std::string> path, Member member, Verdict verdict) {
        out_.files.push_back({std::move(path), std::move(member), std::move(verdict)});
    }

    void Problem(const std::vector<std::string>& path, std::string message, bool error) {
        out_.problems.push_back({path, std::move(message), error});
    }

    void Warnings(const std::vector<std::string>& path, const std::vector<std::string>& warnings) {
        for (const std::string& warning : warnings) Problem(path, warning, false);
    }

    // The outermost file's kind, wrappers outside in.
    void Describe(const std::string& kind) {
        out_.container = true;
        if (out_.kind.empty()) {
            out_.kind = kind;
        } else if (out_.kind.find(kind) == std::string::npos) {
            out_.kind = kind + " in " + out_.kind;
        }
    }

    const ChainOptions& options_;
    Opened& out_;
};

}  // namespace

Opened OpenChain(const SharedBytes& file, std::string_view file_name, const ChainOptions& options,
                 const std::optional<Member>& metadata) {
    Opened opened;
    Member member = metadata.value_or(Member{});
    if (member.name.empty()) member.name = std::string(file_name);
    member.folders.clear();
    member.data = Fork::Whole(file);
    Walker(options, opened).Item({}, std::move(member), 0);
    if (opened.kind.empty()) opened.kind = "a plain file";
    return opened;
}

std::string WithoutContainerExtensions(std::string_view name) {
    static constexpr std::array<std::string_view, 20> kExtensions = {
        ".bin",  ".macbin",   ".hqx", ".as",  ".image", ".img",   ".dsk",
        ".dc42", ".diskcopy", ".hfs", ".iso", ".cdr",   ".toast", ".zip",
        ".tar",  ".tgz",      ".gz",  ".bz2", ".xz",    ".txz"};
    std::string stem(name);
    for (bool stripped = true; stripped;) {
        stripped = false;
        for (const std::string_view extension : kExtensions) {
            if (stem.size() > extension.size() &&
                std::equal(extension.rbegin(), extension.rend(), stem.rbegin(), [](char a, char b) {
                    return a == (b >= 'A' && b <= 'Z' ? b - 'A' + 'a' : b);
                })) {
                stem.resize(stem.size() - extension.size());
                stripped = true;
            }
        }
    }
    return stem;
}

std::string TypeText(uint32_t type) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>(type >> shift & 0xFF);
        if (c < 32 || c > 126) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            std::string hex = "0x";
            for (int nibble = 28; nibble >= 0; nibble -= 4) hex += kHex[type >> nibble & 0xF];
            return hex;
        }
        text += c;
    }
    return "'" + text + "'";
}

}  // namespace queldar::containers
