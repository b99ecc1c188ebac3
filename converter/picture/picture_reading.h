// Reading a MacPaint picture from a file's bytes, for every reader but the interactive program
// (which keeps its own loading): the command line, the container readers, the page. Pure:
// standard library only.
//
//   PictureReading ReadPicture(std::span<const uint8_t> bytes, uint64_t file_size,
//                              RecordedType type, NonPictures non_pictures);
//
// In: the file's first bytes (kMostBytesRead of them, or all where the file is shorter),
// the file's whole size, whether a container recorded its type as "PNTG", and whether files
// that are no picture are converted anyway (`queldar convert --any`).
//
// Out: a verdict; for a picture, its bitmap (51,840 bytes, 720 rows of 72, the leftmost pixel
// in bit 7, 1 for black) and, for a mended one, one warning line for each mend (without the
// file's name, which the caller puts in front); for no picture, the reason.
//
// How: the plain reading (the packed data from byte 512, or 640 behind a MacBinary prefix,
// as the interactive program reads them) is kept when its 720 rows line up: then the bitmap is
// the interactive program's, byte for byte. Otherwise the picture check and the mends decide
// (picture_check.h, picture_mends.h): a stream that starts elsewhere in the first kilobytes
// (a prefix that is no MacBinary header, a header a few bytes short or long, no header at
// all), an unpacked bitmap of exactly 51,840 bytes, a MacBinary II or III header whose CRC
// does not match (read as MacBinary I) or whose data fork runs past the file's end (read as
// far as the file goes), data that end early (the rest is white) or items that cross rows
// (decoded as one stream, as the interactive program does). A recorded type "PNTG", and the
// type in a MacBinary prefix, make the file a picture whatever the check says; so does
// NonPictures::Convert, with a warning that says why it is none.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace queldar {

// The most bytes a reading looks at from the start of a file: the starts searched, and the
// longest packed picture after them (720 rows of 72 one-byte literals).
constexpr size_t kMostBytesRead = 128 * 1024;

enum class RecordedType { Unknown, Picture };
enum class NonPictures { Refuse, Convert };

enum class Verdict { Picture, MendedPicture, NotAPicture };

// How the bitmap is stored in the file.
enum class PictureLayout { Packed, Unpacked };

struct PictureReading {
    Verdict verdict = Verdict::NotAPicture;
    std::string reason;                 // NotAPicture: "its packed items cross 702 of ..."
    std::vector<std::string> warnings;  // MendedPicture: one line per mend or damage
    std::vector<uint8_t> bitmap;        // 51,840 bytes; empty for NotAPicture
    PictureLayout layout = PictureLayout::Packed;
    uint32_t data_start = 0;  // where the picture's data start in the file
};

PictureReading ReadPicture(std::span<const uint8_t> bytes, uint64_t file_size, RecordedType type,
                           NonPictures non_pictures);

}  // namespace queldar
