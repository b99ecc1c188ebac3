// Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/: MacPaint files made
// with our picture maker (well-formed, damaged, and files that are none), pixel streams, command
// lines, DOS operations, key presses and terminal replies. Usage: make_seeds CORPUS_DIRECTORY. The
// seeds are committed; run this again only to remake them.
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"
#include "tools/macpaint/packbits.h"

namespace {

namespace fs = std::filesystem;
using macpaint::Ink;
using macpaint::MacBinaryPrefix;
using macpaint::MonoBitmap;
using Bytes = std::vector<uint8_t>;

fs::path corpus;

void Seed(const std::string& target, const std::string& name, const Bytes& bytes) {
    fs::create_directories(corpus / target);
    std::string problem;
    if (!macpaint::WriteFile((corpus / target / name).string(), bytes, problem)) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        std::exit(1);
    }
}

// Text seeds keep their zero bytes: the whole literal but its terminator.
template <size_t N>
void Seed(const std::string& target, const std::string& name, const char (&text)[N]) {
    Seed(target, name, Bytes(text, text + N - 1));
}

// A rectangle, a disc and a diagonal: runs, curves and a line across every row.
MonoBitmap Shapes() {
    MonoBitmap shapes;
    shapes.FillRectangle(40, 30, 200, 300, Ink::Black);
    shapes.Disc(400, 500, 120, Ink::Black);
    shapes.Line(0, 719, 575, 0, Ink::Black);
    return shapes;
}

void Pictures() {
    const MonoBitmap blank;
    Seed("picture", "blank-bare", macpaint::MacPaintFile(blank, MacBinaryPrefix::Without));
    Seed("picture", "blank-macbinary",
         macpaint::MacPaintFile(blank, MacBinaryPrefix::With, "Blank"));
    const MonoBitmap shapes = Shapes();
    Seed("picture", "shapes-bare", macpaint::MacPaintFile(shapes, MacBinaryPrefix::Without));
    // Bytes that change at every step pack into literals only: longer than the 52,000-byte buffer.
    MonoBitmap noise;
    for (int y = 0; y < MonoBitmap::kHeight; ++y)
        for (int x = 0; x < MonoBitmap::kWidth; ++x)
            if ((x * 7 + y * 3) % 11 < 4 + (x / 8 + y) % 3) noise.Set(x, y, Ink::Black);
    Seed("picture", "literals-past-the-buffer",
         macpaint::MacPaintFile(noise, MacBinaryPrefix::With));
    // Half the rows only, and a header alone.
    Bytes packed;
    for (int y = 0; y < 360; ++y) macpaint::PackBits(shapes.Row(y), packed);
    Seed("picture", "short-bare",
         macpaint::MacPaintFileFromPacked(packed, MacBinaryPrefix::Without));
    Seed("picture", "header-only", macpaint::MacPaintHeader());
}

Bytes Joined(Bytes front, const Bytes& back) {
    front.insert(front.end(), back.begin(), back.end());
    return front;
}

// A well-formed picture, each way in which pictures come damaged, and files that are none.
void PictureReadings() {
    const Bytes bare = macpaint::MacPaintFile(Shapes(), MacBinaryPrefix::Without);
    const Bytes header(bare.begin(), bare.begin() + 512), stream(bare.begin() + 512, bare.end());
    Seed("picture_reading", "well-formed", bare);
    Bytes macbinary = macpaint::MacPaintFile(Shapes(), MacBinaryPrefix::With, "Shapes");
    Seed("picture_reading", "macbinary", macbinary);
    std::mt19937 random(1988);
    Bytes stub = {0xEB, 0x7E, 0x90};
    while (stub.size() < 128) stub.push_back(static_cast<uint8_t>(random()));
    Seed("picture_reading", "stub-prefix", Joined(stub, bare));
    Seed("picture_reading", "stream-early",
         Joined(Bytes(header.begin(), header.end() - 8), stream));
    Seed("picture_reading", "stream-late", Joined(Joined(header, Bytes(8, 0x55)), stream));
    Seed("picture_reading", "no-header", stream);
    Seed("picture_reading", "unpacked", Shapes().bytes());
    macbinary[124] ^= 1;  // the CRC
    Seed("picture_reading", "macbinary-crc", macbinary);
    Bytes cut = bare;
    cut.resize(bare.size() / 2);
    Seed("picture_reading", "cut-short", cut);
    Bytes one_stream;
    macpaint::PackBits(Shapes().bytes(), one_stream);
    Seed("picture_reading", "one-stream", Joined(macpaint::MacPaintHeader(), one_stream));
    Bytes noise(20000);
    for (uint8_t& byte : noise) byte = static_cast<uint8_t>(random());
    Seed("picture_reading", "noise", noise);
    Seed("picture_reading", "zeros", Bytes(3000, 0));
    Seed("picture_reading", "text", "Not a picture at all, only a line of text.\n");
}

void PixelStreams() {
    Seed("lzw_encoder", "empty", Bytes{0});
    Bytes ramp{0};
    for (int i = 0; i < 600; ++i) ramp.push_back(static_cast<uint8_t>(i % 16));
    Seed("lzw_encoder", "ramp-whole-reads", ramp);
    ramp[0] = 7;  // pieces of 7 bytes
    Seed("lzw_encoder", "ramp-small-reads", ramp);
    Bytes flat(5000, 3);
    flat[0] = 1;  // one byte at a time
    Seed("lzw_encoder", "flat-byte-reads", flat);
    // Random pixels enough to fill the table and clear it.
    std::mt19937 random(1987);
    Bytes noise{0};
    for (int i = 0; i < 20000; ++i) noise.push_back(static_cast<uint8_t>(random() % 16));
    Seed("lzw_encoder", "noise-table-full", noise);
    Bytes bad{0x80, 1, 2, 3, 16, 4};  // unmasked: 16 is no colour
    Seed("lzw_encoder", "bad-pixel", bad);
}

// The first byte is the width, 0 for a page's 576 pixels; the rest are the packed pixels.
void PackedPages() {
    Seed("two_colour_coder", "one-row", Bytes(26, 0xA5));
    std::mt19937 random(1990);
    Bytes narrow{47};
    for (int i = 0; i < 2000; ++i) narrow.push_back(static_cast<uint8_t>(random()));
    Seed("two_colour_coder", "narrow-noise", narrow);
    // Noise enough to fill the table and clear it several times.
    Bytes noise{255};
    for (int i = 0; i < 30000; ++i) noise.push_back(static_cast<uint8_t>(random()));
    Seed("two_colour_coder", "noise-tables-fill", noise);
    const MonoBitmap shapes = Shapes();
    Bytes page{0};
    page.insert(page.end(), shapes.bytes().begin(), shapes.bytes().end());
    Seed("two_colour_coder", "shapes-page", page);
}

void CommandLines() {
    Seed("command_line", "ren", "REN ONE.MAC SHAPES.MAC");
    Seed("command_line", "ren-quoted", "ren \"Long Name.picture\" \"a b.pic\"");
    Seed("command_line", "ren-path", "RENAME ..\\ONE.MAC ..\\SUB\\X.MAC");
    Seed("command_line", "del-pattern", "DEL *.MAC");
    Seed("command_line", "del-up", "erase ..\\..\\*.* C:\\two.gif");
    Seed("command_line", "program", "zandokh");
    Seed("command_line", "arguments", "/C\0REN temp.raw\0out.gif");
    Seed("command_line", "joined", "/cDEL\0\"temp.raw\"");
}

void DosOperations() {
    // Operation bytes (modulo 7): 0 open, 1 search (+16 with directories), 2 create, 3 rename, 4
    // delete, 5 parse, 6 names.
    Seed("dos_names", "open", "\x07..\\README.TXT\n\x07ONE.MAC\n\x07..\\PIPE.MAC\n");
    Seed("dos_names", "search", "\x11..\\*.*\n\x01*.MAC\n\x11..\\*.TXT\n\x01..\\LONGFI~2.MAC");
    Seed("dos_names", "aliases", "\x01..\\A~1.TXT\n\x07..\\_~1.TXT\n\x11\\PICS\\SUBDIR~1\\*.*");
    Seed("dos_names", "create", "\x02NEW.GIF\n\x02..\\..\\..\\UP.GIF\n\x02sub dir\\x.mac\n\x01*.*");
    Seed("dos_names", "rename", "\x03two.mac\x01THREE.MAC\n\x03ONE.MAC\x01..\\one.mac\n\x04*.*");
    Seed("dos_names", "delete", "\x04..\\lower.txt\n\x04\\PICS\\FIFO\n\x11..\\*.*");
    Seed("dos_names", "parse",
         "\x05"
         "C:\\PICS\\*.MAC\n\x05"
         "A:B:\n\x05//x//y/");
    Seed("dos_names", "listing",
         "\x06long file name.picture/longfile.mac/LONGFILE.MAC/\xc3\xa9t\xc3\xa9.txt/.x/a..b");
}

void Keys() {
    Seed("key_decoder", "cursor", "\x1b[A\x1b[B\x1b[1C\x1bOD\x1b[H\x1b[4~");
    Seed("key_decoder", "function", "\x1bOP\x1b[[A\x1b[15~\x1b[24~\x1b[2;5A");
    Seed("key_decoder", "text", "Hello, world\r\n\x7f\x08");
    Seed("key_decoder", "utf8", "\xc3\xa9\xe2\x96\x91\xf0\x9f\x98\x80\xc3");
    Seed("key_decoder", "escape", "\x1b\xff\x1b\x1b\xff\x1b]0;title\x07q\x1bPxx\x1b\\\x03");
}

void Replies() {
    Seed("terminal_replies", "sixel", "\x1b[?62;4;22c");
    Seed("terminal_replies", "kitty", "\x1b_Gi=31;OK\x1b\\\x1b[?62;22c");
    Seed("terminal_replies", "keys-around", "ab\xff\r\x1b[?1;2c");
    Seed("terminal_replies", "broken", "\x1b[?62;4\x1b_Gi=31;EINVAL\x1b\\q");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds CORPUS_DIRECTORY\n");
        return 2;
    }
    corpus = argv[1];
    Pictures();
    PictureReadings();
    PixelStreams();
    PackedPages();
    CommandLines();
    DosOperations();
    Keys();
    Replies();
    return 0;
}
