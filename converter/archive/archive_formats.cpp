#include "converter/archive/archive_formats.h"

#include <archive.h>
#include <archive_entry.h>

#include <memory>
#include <string_view>
#include <vector>

#include "converter/containers/byte_reader.h"
#include "converter/containers/sniff.h"

namespace queldar::archive {
namespace {

using containers::ContainerError;
using containers::Fork;
using containers::Listing;
using containers::Member;
using containers::SharedBytes;

bool StartsWith(std::span<const uint8_t> head, std::string_view magic, size_t at = 0) {
    return head.size() >= at + magic.size() &&
           std::equal(magic.begin(), magic.end(), head.begin() + static_cast<long>(at),
                      [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

enum class Kind { None, Zip, Tar, Compressed };

Kind KindOf(std::span<const uint8_t> head) {
    using namespace std::string_view_literals;
    if (StartsWith(head, "PK\x03\x04"sv) || StartsWith(head, "PK\x05\x06"sv)) return Kind::Zip;
    if (StartsWith(head, "ustar"sv, 257)) return Kind::Tar;
    if (StartsWith(head, "\x1F\x8B"sv) || StartsWith(head, "BZh"sv) ||
        StartsWith(head,
                   "\xFD"
                   "7zXZ\0"sv))
        return Kind::Compressed;
    return Kind::None;
}

struct ArchiveCloser {
    void operator()(struct archive* a) const { archive_read_free(a); }
};
using ArchiveHandle = std::unique_ptr<struct archive, ArchiveCloser>;

std::string ErrorOf(struct archive* a) {
    const char* text = archive_error_string(a);
    return text ? text : "the archive is damaged";
}

// "DIR/SUB/NAME" to its folders and its name; empty parts and "." go.
void SplitPath(std::string_view path, Member& member) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = std::min(path.find('/', start), path.size());
        const std::string_view part = path.substr(start, slash - start);
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = slash + 1;
    }
    if (parts.empty()) return;
    member.name = parts.back();
    parts.pop_back();
    member.folders = std::move(parts);
}

// Reads on with the entry's data into `into` until it ends (true) or holds more than `limit`
// bytes (false; what was read is kept, so that reading can go on from there).
bool ReadData(struct archive* a, std::vector<uint8_t>& into, uint64_t limit) {
    uint8_t buffer[65536];
    while (into.size() <= limit) {
        const la_ssize_t got = archive_read_data(a, buffer, sizeof buffer);
        if (got < 0) throw ContainerError(ErrorOf(a));
        if (got == 0) return true;
        into.insert(into.end(), buffer, buffer + got);
    }
    return false;
}

enum class Formats { Archives, Raw };

ArchiveHandle OpenReader(const SharedBytes& file, Formats formats) {
    ArchiveHandle a(archive_read_new());
    if (!a) throw ContainerError("libarchive could not start");
    archive_read_support_filter_gzip(a.get());
    archive_read_support_filter_bzip2(a.get());
    archive_read_support_filter_xz(a.get());
    if (formats == Formats::Raw) {
        archive_read_support_format_raw(a.get());
    } else {
        archive_read_support_format_zip(a.get());
        archive_read_support_format_tar(a.get());
    }
    if (archive_read_open_memory(a.get(), file.bytes.data(), file.bytes.size()) != ARCHIVE_OK)
        throw ContainerError(ErrorOf(a.get()));
    return a;
}

// Whether a compressed file holds a tar archive, or one file of another kind (a disk image,
// whose first block of zeros a tar reader would take for the end of an archive).
bool HoldsTar(const SharedBytes& file) {
    ArchiveHandle a = OpenReader(file, Formats::Raw);
    struct archive_entry* entry = nullptr;
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
        throw ContainerError(ErrorOf(a.get()));
    uint8_t head[512];
    size_t held = 0;
    while (held < sizeof head) {
        const la_ssize_t got = archive_read_data(a.get(), head + held, sizeof head - held);
        if (got < 0) throw ContainerError(ErrorOf(a.get()));
        if (got == 0) break;
        held += static_cast<size_t>(got);
    }
    return KindOf(std::span<const uint8_t>(head, held)) == Kind::Tar;
}

}  // namespace

std::string ArchiveFormats::Sniff(std::span<const uint8_t> head, uint64_t) const {
    switch (KindOf(head)) {
        case Kind::Zip:
            return "a zip archive";
        case Kind::Tar:
            return "a tar archive";
        case Kind::Compressed:
            // The first bytes unpack far enough to see a tar header.
            try {
                return HoldsTar({head, nullptr}) ? "a compressed tar archive" : "a compressed file";
            } catch (const ContainerError&) {
                return "a compressed file";
            }
        case Kind::None:
            break;
    }
    return "";
}

Listing ArchiveFormats::Open(const SharedBytes& file, uint64_t largest_member_bytes) const {
    const Kind kind = KindOf(file.bytes);
    // One compressed file (a disk image, say): the raw format gives its bytes as one entry.
    const bool raw = kind == Kind::Compressed && !HoldsTar(file);
    ArchiveHandle a = OpenReader(file, raw ? Formats::Raw : Formats::Archives);

    Listing listing;
    struct archive_entry* entry = nullptr;
    for (;;) {
        const int status = archive_read_next_header(a.get(), &entry);
        if (status == ARCHIVE_EOF) break;
        if (status == ARCHIVE_FATAL) {
            if (listing.members.empty()) throw ContainerError(ErrorOf(a.get()));
            listing.warnings.push_back(ErrorOf(a.get()) + "; the rest is not read");
            break;
        }
        listing.holds_one_file = raw;
        // Folders come with the paths of their files; links are never followed.
        if (!listing.holds_one_file && archive_entry_filetype(entry) != AE_IFREG) continue;

        Member member;
        if (!listing.holds_one_file) {
            const char* utf8 = archive_entry_pathname_utf8(entry);
            const char* raw = archive_entry_pathname(entry);
            SplitPath(utf8 ? utf8 : raw ? raw : "", member);
            if (member.name.empty()) continue;
        }
        if (archive_entry_mtime_is_set(entry)) {
            const int64_t mac = archive_entry_mtime(entry) + containers::kMacDateOfUnixEpoch;
            if (mac >= 0 && mac <= UINT32_MAX)
                member.modified = static_cast<containers::MacDate>(mac);
            member.date_zone = containers::DateZone::Utc;
        }

        // The first bytes say whether it can be a container; anything else larger than any
        // picture is not unpacked further.
        std::vector<uint8_t> data;
        try {
            bool whole = ReadData(a.get(), data, containers::kSniffBytes);
            const bool container = containers::Sniff(data, largest_member_bytes, std::nullopt) !=
                                       containers::Format::None ||
                                   KindOf(data) != Kind::None;
            const uint64_t limit =
                container ? largest_member_bytes : containers::kLargestPictureBytes;
            if (!whole) whole = ReadData(a.get(), data, limit);
            if (!whole || data.size() > limit) {
                if (container) {
                    member.damage = "it unpacks to more than " + std::to_string(limit >> 20) +
                                    " MiB, more than a disk image may be";
                } else {
                    member.not_a_picture = "it is larger than any picture";
                }
                data.clear();
            }
        } catch (const ContainerError& damage) {
            member.damage = std::string("it cannot be unpacked: ") + damage.what();
            data.clear();
        }
        if (!data.empty()) member.data = Fork::Whole(SharedBytes::Owning(std::move(data)));
        listing.members.push_back(std::move(member));
        if (!listing.members.back().damage.empty() && listing.holds_one_file) break;
    }
    if (listing.members.empty() && kind == Kind::Compressed)
        throw ContainerError("the compressed file holds nothing");
    return listing;
}

}  // namespace queldar::archive
