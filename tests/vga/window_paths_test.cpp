// The card's two ways to the same pixels must agree: the processor's inline way through
// Memory and the register-by-register window of the card, glyph rows and single pixels, and
// the chunky copy of the screen and the pixels one by one, and the scroll and clear of the
// text cells and the cells written one by one.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "pc/memory.h"
#include "pc/vga/video_card.h"

namespace pc {
namespace {

// Segment 0xA000 starts at linear address 0xA0000, and a 16-bit offset covers the 64K of the
// window behind it.
constexpr uint16_t kWindow = 0xA000;

// Random pixels everywhere on the screen of the current mode.
void Scatter(VideoCard& card, uint32_t seed) {
    // The generator gives the same sequence for the same seed, so two cards in the same mode get
    // identical pictures when a test passes both the same number. The values run to 255 in the
    // sixteen-colour modes too, so the card has to cope with the high bits.
    std::mt19937 random(seed);
    const ModeGeometry g = card.geometry();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) card.PutPixel(x, y, static_cast<int>(random() & 0xFF));
}

// The screen size is taken from the first card, so both must be in the same mode. The first
// difference ends this helper, not the calling test, which goes on with its next check.
void ExpectSamePixels(const VideoCard& a, const VideoCard& b, const std::string& what) {
    const ModeGeometry g = a.geometry();
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
            ASSERT_EQ(a.PixelAttribute(x, y), b.PixelAttribute(x, y))
                << what << " pixel " << x << "," << y;
}

// One step of a processor program: a port word, a read or a write of the window.
struct Step {
    // The kind decides how the other two fields are read. A Port step has a port number and a
    // whole word, a Write step has a window offset and a byte, and a Read step has an offset and
    // leaves the value zero.
    enum Kind { Port, Read, Write } kind;
    uint16_t port_or_offset;
    uint16_t value;
};

struct Program {
    const char* what;
    int mode;
    std::vector<Step> steps;
};

// A word sent to an index port carries the register number in its low byte and the new value in
// its high byte, so Gc(8, 0x20) sends 0x2008.
Step Gc(uint8_t index, uint8_t value) {
    return {Step::Port, VideoCard::kGraphicsControllerPort,
            static_cast<uint16_t>(value << 8 | index)};
}
Step Seq(uint8_t index, uint8_t value) {
    return {Step::Port, VideoCard::kSequencerPort, static_cast<uint16_t>(value << 8 | index)};
}
Step Rd(uint16_t offset) {
    return {Step::Read, offset, 0};
}
Step Wr(uint16_t offset, uint8_t value) {
    return {Step::Write, offset, value};
}

// Each program starts from a mode set and a scattered picture. In "one pixel", bit mask 0x20 picks
// the third pixel of byte 100, which is x 162 of row 1 at 80 bytes a row. The read loads the
// latches that keep its seven neighbours, the first write clears the pixel, and the second, with
// planes 0, 1 and 3 enabled, makes it colour 11. Offset 38399 is the last byte shown in mode 12,
// as 80 * 480 is 38400.
const Program kPrograms[] = {
    {"plain writes over all planes", 12, {Wr(0, 0x5A), Wr(1, 0xFF), Wr(38399, 0x01)}},
    {"one pixel as the renderers set it",
     12,
     {Gc(8, 0x20), Rd(100), Wr(100, 0), Seq(2, 0x0B), Wr(100, 0xFF), Seq(2, 0x0F), Gc(8, 0xFF)}},
    {"bit masks keep the latched bits",
     9,
     {Rd(7), Gc(8, 0x00), Wr(7, 0xFF), Gc(8, 0x81), Wr(7, 0x00), Gc(8, 0x10), Wr(7, 0xFF)}},
    {"latches copied to another address",
     12,
     {Rd(500), Gc(8, 0x00), Wr(501, 0x12), Wr(38000, 0x34), Gc(8, 0xF0), Wr(502, 0x0F)}},
    {"map masks choose planes; bits above 3 mean nothing",
     12,
     {Seq(2, 0), Wr(10, 0xFF), Seq(2, 1), Wr(11, 0xFF), Seq(2, 5), Wr(12, 0xAA), Seq(2, 0xA),
      Wr(13, 0x55), Seq(2, 0x1F), Wr(14, 0x3C), Seq(2, 0xF0), Wr(15, 0xFF)}},
    {"read map select chooses the plane read; the latch holds all four",
     12,
     {Gc(4, 1), Rd(20), Gc(4, 2), Rd(21), Gc(4, 3), Rd(22), Gc(4, 7), Rd(23), Gc(8, 0), Wr(24, 0)}},
    {"an index beyond the register file is dropped",
     12,
     {Gc(9, 0x00), Gc(0x48, 0x00), Seq(5, 0x00), Seq(0x82, 0x00), Wr(30, 0x66), Rd(30)}},
    {"other registers change nothing of write mode 0",
     9,
     {Gc(0, 0x0F), Gc(1, 0x0F), Gc(3, 0x18), Gc(5, 0x02), Rd(40), Wr(40, 0xC3), Wr(41, 0x00)}},
    {"mode 13 bytes", 13, {Wr(0, 7), Wr(63999, 200), Rd(63999), Wr(65535, 9), Rd(0)}},
    {"text mode has no window", 0, {Wr(0, 7), Rd(0), Gc(8, 0), Wr(1, 1)}},
};

// One card is reached through Memory and its twin through ReadWindow and WriteWindow, and both run
// the same steps.
TEST(WindowPathsTest, MemoryAndTheCardsWindowGiveTheSamePlanes) {
    for (const Program& program : kPrograms) {
        VideoCard fast, general;
        Memory memory(&fast);
        ASSERT_TRUE(fast.SetMode(program.mode));
        ASSERT_TRUE(general.SetMode(program.mode));
        Scatter(fast, 11);
        Scatter(general, 11);
        for (size_t i = 0; i < program.steps.size(); ++i) {
            const Step& s = program.steps[i];
            if (s.kind == Step::Port) {
                // Port words go straight to the card and not through Memory, so Memory's inline
                // way has to notice a register change that it did not carry itself.
                fast.OutWord(s.port_or_offset, s.value);
                general.OutWord(s.port_or_offset, s.value);
            } else if (s.kind == Step::Read) {
                // A read is compared at its own step because it also loads the latches, and a
                // difference would otherwise surface in a later write, far from its cause.
                EXPECT_EQ(memory.Read(kWindow, s.port_or_offset),
                          general.ReadWindow(s.port_or_offset))
                    << program.what << ", step " << i;
            } else {
                memory.Write(kWindow, s.port_or_offset, static_cast<uint8_t>(s.value));
                general.WriteWindow(s.port_or_offset, static_cast<uint8_t>(s.value));
            }
        }
        ExpectSamePixels(fast, general, program.what);
        // The graphics controller has registers 0 to 8 and the sequencer 0 to 4. Comparing them
        // all shows whether an index such as 9 or 0x48 was dropped alike on both cards and did not
        // land in a real register.
        for (int r = 0; r < 9; ++r)
            EXPECT_EQ(fast.graphics_register(r), general.graphics_register(r)) << program.what;
        for (int r = 0; r < 5; ++r)
            EXPECT_EQ(fast.sequencer_register(r), general.sequencer_register(r)) << program.what;
        // Every byte address reads the same both ways afterwards.
        for (int offset = 0; offset < 0x10000; offset += 97)
            ASSERT_EQ(memory.Read(kWindow, static_cast<uint16_t>(offset)),
                      general.ReadWindow(static_cast<uint16_t>(offset)))
                << program.what << " offset " << offset;
    }
}

// A block written through Memory is the same bytes written one by one: in the planar window
// with a bit mask, a map mask and loaded latches, across the window's end, and wrapping at
// the segment's end.
TEST(WindowPathsTest, BlocksWriteWhatTheirBytesWriteOneByOne) {
    struct Block {
        uint16_t segment, offset;
        size_t count;
    };
    // The second block puts 16 bytes at the end of the segment and the other 16 at offset 0. The
    // third starts at linear 0x9FFF8, so 8 bytes fall below the window and 32 inside it. The last
    // fills the whole segment.
    const Block blocks[] = {
        {kWindow, 100, 36}, {kWindow, 0xFFF0, 0x20}, {0x9FFF, 0x0008, 40}, {kWindow, 0, 0x10000}};
    for (int mode : {9, 12, 13}) {
        for (const Block& block : blocks) {
            const std::string what = "mode " + std::to_string(mode) + " at " +
                                     std::to_string(block.segment) + ":" +
                                     std::to_string(block.offset);
            VideoCard by_block, by_byte;
            Memory block_memory(&by_block), byte_memory(&by_byte);
            std::vector<uint8_t> bytes(block.count);
            // The bytes run 5, 42, 79 and so on. As 37 is odd, 256 neighbouring bytes are all
            // different, so a byte that is skipped or lands one place off shows up.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 5);
            for (auto [card, memory] :
                 {std::pair{&by_block, &block_memory}, {&by_byte, &byte_memory}}) {
                // The order matters: the mode set blanks the card, Scatter fills it, and the read
                // after that loads latches with random bits. Latches loaded from blank memory
                // would hide a block write that ignored them.
                ASSERT_TRUE(card->SetMode(mode));
                Scatter(*card, 5);
                (void)memory->Read(kWindow, 321);                           // the latches
                card->OutWord(VideoCard::kGraphicsControllerPort, 0x3C08);  // bit mask 0x3C
                card->OutWord(VideoCard::kSequencerPort, 0x0B02);           // planes 0, 1 and 3
            }
            block_memory.WriteBlock(block.segment, block.offset, bytes.data(), bytes.size());
            // The cast wraps the offset as the processor does: from 0xFFF0, byte 16 would be at
            // 0x10000 and goes to offset 0.
            for (size_t i = 0; i < bytes.size(); ++i)
                byte_memory.Write(block.segment, static_cast<uint16_t>(block.offset + i), bytes[i]);
            ExpectSamePixels(by_block, by_byte, what);
            // The window is larger than the picture, so reading it back also covers bytes that no
            // pixel shows, such as those from 38400 up in mode 12.
            for (int offset = 0; offset < 0x10000; offset += 61)
                ASSERT_EQ(block_memory.Read(kWindow, static_cast<uint16_t>(offset)),
                          byte_memory.Read(kWindow, static_cast<uint16_t>(offset)))
                    << what << " offset " << offset;
        }
    }
}

// The window's 16-colour planes by hand: what each plane byte holds after known writes.
TEST(WindowPathsTest, PlanesHoldTheBitsWrittenIntoThem) {
    VideoCard card;
    Memory memory(&card);
    ASSERT_TRUE(card.SetMode(12));
    // The low byte 2 names the map mask register and the high byte 5 enables planes 0 and 2. The
    // write that follows gives pixels 0 and 1 colour 5 and leaves planes 1 and 3 at zero.
    card.OutWord(VideoCard::kSequencerPort, 0x0502);           // planes 0 and 2
    memory.Write(kWindow, 0, 0xC0);                            // pixels 0 and 1
    card.OutWord(VideoCard::kSequencerPort, 0x0A02);           // planes 1 and 3
    card.OutWord(VideoCard::kGraphicsControllerPort, 0x4008);  // only pixel 1
    (void)memory.Read(kWindow, 0);
    // Bit mask 0x40 lets just pixel 1 through, and the other bits come from the latches, which
    // hold zero for planes 1 and 3. Those planes become 0x40, so pixel 1 goes from 5 to 5 + 10 =
    // 15 and pixel 0 stays 5.
    memory.Write(kWindow, 0, 0xFF);
    EXPECT_EQ(card.PixelAttribute(0, 0), 5);
    EXPECT_EQ(card.PixelAttribute(1, 0), 15);
    EXPECT_EQ(card.PixelAttribute(2, 0), 0);
    const int read_plane[4] = {0xC0, 0x40, 0xC0, 0x40};
    for (int p = 0; p < 4; ++p) {
        // Register 4 picks the plane that a read returns. The map mask is still 0x0A here, but it
        // governs writes, so planes 0 and 2 can be read all the same.
        card.OutWord(VideoCard::kGraphicsControllerPort, static_cast<uint16_t>(p << 8 | 4));
        EXPECT_EQ(memory.Read(kWindow, 0), read_plane[p]) << "plane " << p;
    }
}

TEST(WindowPathsTest, GlyphRowsSetWhatSinglePixelsSet) {
    struct Case {
        int mode, x, y, width;
        uint8_t bits;
        int colour;
    };
    // Aligned cells, cells across a byte, cells partly beyond the screen's edges.
    const Case cases[] = {
        {12, 0, 0, 8, 0xA5, 15},  {12, 632, 477, 8, 0xFF, 9},   {12, 3, 10, 8, 0x81, 4},
        {12, 636, 5, 8, 0xFF, 2}, {12, 632, 478, 8, 0x3C, 5},   {9, 80, 347, 8, 0x3C, 7},
        {9, 8, 349, 8, 0xFF, 1},  {13, 316, 197, 4, 0xF0, 200}, {13, 318, 0, 4, 0xA0, 12},
        {13, 4, 8, 4, 0x50, 255}, {13, 8, 198, 4, 0xF0, 1},     {12, 16, 16, 5, 0xF8, 3},
        {12, -4, 0, 8, 0xFF, 6},  {12, 8, -1, 8, 0xFF, 6},
    };
    for (const Case& c : cases) {
        // Both cards start from the same random picture, so a glyph that disturbs pixels outside
        // its cell is found as well as one drawn wrongly.
        VideoCard rows, pixels;
        ASSERT_TRUE(rows.SetMode(c.mode));
        ASSERT_TRUE(pixels.SetMode(c.mode));
        Scatter(rows, 5);
        Scatter(pixels, 5);
        // The second row is the complement of the first, so each column of the cell is drawn once
        // set and once clear.
        const uint8_t bits[3] = {c.bits, static_cast<uint8_t>(~c.bits), 0x5A};
        rows.PutGlyphRows(c.x, c.y, c.width, bits, c.colour);
        // Bit 7 is the leftmost pixel, and a clear bit draws colour 0 instead of leaving the
        // picture. With 0xA0 at x 318 in mode 13, pixel 318 gets colour 12 and 319 gets 0, while
        // 320 and 321 are off the screen. PutPixel gets those too, so clipping must agree as well.
        for (int r = 0; r < 3; ++r)
            for (int i = 0; i < c.width; ++i)
                pixels.PutPixel(c.x + i, c.y + r, (bits[r] >> (7 - i)) & 1 ? c.colour : 0);
        ExpectSamePixels(rows, pixels,
                         "mode " + std::to_string(c.mode) + " at " + std::to_string(c.x) + "," +
                             std::to_string(c.y));
    }
}

TEST(WindowPathsTest, PixelsFollowEveryChange) {
    for (int mode : {9, 12, 13}) {
        VideoCard card;
        Memory memory(&card);
        ASSERT_TRUE(card.SetMode(mode));
        // Pixels is asked for in every round, so a copy kept from the round before would be caught
        // if a change did not renew it. Round 0 checks the blank screen after the mode set.
        for (int round = 0; round < 5; ++round) {
            if (round == 1) Scatter(card, 3);
            // Offset 1234 is pixel 274 of row 3 in mode 13. In the planar modes it is byte 34 of
            // row 15, where 0x7E sets pixels 273 to 278.
            if (round == 2) memory.Write(kWindow, 1234, 0x7E);  // one byte through the window
            if (round == 3) {
                ASSERT_TRUE(card.SetMode(mode));  // the same mode again: blank
            }
            if (round == 4) card.SetCell(3, 5, {'Q', 0x0E});
            const ModeGeometry g = card.geometry();
            const std::span<const uint8_t> pixels = card.Pixels();
            ASSERT_EQ(pixels.size(), static_cast<size_t>(g.width * g.height));
            for (int y = 0; y < g.height; ++y)
                for (int x = 0; x < g.width; ++x)
                    ASSERT_EQ(pixels[static_cast<size_t>(y * g.width + x)],
                              card.PixelAttribute(x, y))
                        << "mode " << mode << " round " << round << " pixel " << x << "," << y;
        }
        // In text mode there is no chunky picture, and the span must be empty even though a
        // graphics mode filled it just before.
        ASSERT_TRUE(card.SetMode(0));
        EXPECT_TRUE(card.Pixels().empty());
    }
}

TEST(WindowPathsTest, AModeSetClearsWhatTheWindowWrote) {
    VideoCard card;
    Memory memory(&card);
    ASSERT_TRUE(card.SetMode(13));
    memory.Write(kWindow, 5, 9);
    ASSERT_TRUE(card.SetMode(12));
    memory.Write(kWindow, 6, 0xFF);
    // The test goes back to mode 13 by way of mode 12, so a byte written in one mode must not
    // survive a stay in the other.
    ASSERT_TRUE(card.SetMode(13));
    EXPECT_EQ(memory.Read(kWindow, 5), 0);
    ASSERT_TRUE(card.SetMode(12));
    for (int x = 0; x < 640; ++x) ASSERT_EQ(card.PixelAttribute(x, 0), 0) << x;
    // Pixels set directly are cleared as well.
    card.PutPixel(639, 479, 7);
    // One byte makes a glyph of one row, which covers pixels 8 to 15 of row 1.
    const uint8_t full[] = {0xFF};
    card.PutGlyphRows(8, 1, 8, full, 3);
    ASSERT_TRUE(card.SetMode(12));
    EXPECT_EQ(card.PixelAttribute(639, 479), 0);
    EXPECT_EQ(card.PixelAttribute(8, 1), 0);
    card.SetCell(0, 0, {0xDB, 0x0F});  // a full block drawn as a glyph
    EXPECT_EQ(card.PixelAttribute(0, 0), 15);
    ASSERT_TRUE(card.SetMode(12));
    EXPECT_EQ(card.PixelAttribute(0, 0), 0);
    // Memory beyond what the modes show, at the partial page after the shown part and at the
    // window's far end, reads back zero after a mode set too.
    ASSERT_TRUE(card.SetMode(9));
    // The first two offsets are 28000 and 38400, the first bytes after 350 and after 480 rows of
    // 80 bytes. Byte 28000 is hidden in mode 9 but shown in mode 12.
    const uint16_t beyond[] = {640 / 8 * 350, 640 / 8 * 480, 40000, 0xFFFF};
    for (uint16_t offset : beyond) memory.Write(kWindow, offset, 0xA5);
    ASSERT_TRUE(card.SetMode(12));
    for (uint16_t offset : beyond) EXPECT_EQ(memory.Read(kWindow, offset), 0) << offset;
    ASSERT_TRUE(card.SetMode(13));
    // Mode 13 shows 320 * 200 = 64000 bytes, so offset 64000 is the first one past the picture.
    memory.Write(kWindow, 64000, 0x5A);
    memory.Write(kWindow, 0xFFFF, 0x5A);
    ASSERT_TRUE(card.SetMode(13));
    EXPECT_EQ(memory.Read(kWindow, 64000), 0);
    EXPECT_EQ(memory.Read(kWindow, 0xFFFF), 0);
}

// Characters of every colour over the screen, the picture left showing between them.
void WriteCells(VideoCard& card) {
    const uint8_t characters[] = {'A', 0xDB, 'g', 0xC4, ' ', 0xB3, '~', 0x01};
    int n = 0;
    // Every second row is skipped, and the first column changes with the row, 0, 2, 1 and again 0,
    // so the gaps do not line up from one written row to the next.
    for (int row = 0; row < VideoCard::kTextRows; row += 2)
        for (int column = row % 3; column < VideoCard::kTextColumns; column += 3, ++n)
            card.SetCell(row, column, {characters[n % 8], static_cast<uint8_t>(n % 16)});
}

// Cells are compared apart from the pixels because different cells can look the same: a space
// shows no foreground, whatever its foreground colour is.
void ExpectSameCells(const VideoCard& a, const VideoCard& b, const std::string& what) {
    for (int row = 0; row < VideoCard::kTextRows; ++row)
        for (int column = 0; column < VideoCard::kTextColumns; ++column)
            ASSERT_EQ(a.cell(row, column), b.cell(row, column))
                << what << " cell " << row << "," << column;
}

TEST(WindowPathsTest, AScrollAndAClearDrawWhatWritingEachCellDraws) {
    struct Rows {
        int top, bottom;
    };
    for (int mode : {0, 9, 12, 13}) {
        // Both rows belong to the range. The cases are the whole screen, a part with untouched
        // rows above and below, and a single row, where nothing moves up and the row is just
        // blanked.
        for (const Rows rows : {Rows{0, 24}, Rows{3, 20}, Rows{24, 24}}) {
            const std::string what = "mode " + std::to_string(mode) + " rows " +
                                     std::to_string(rows.top) + ".." + std::to_string(rows.bottom);
            VideoCard scrolled, written;
            for (VideoCard* card : {&scrolled, &written}) {
                ASSERT_TRUE(card->SetMode(mode));
                Scatter(*card, 7);
                WriteCells(*card);
            }
            scrolled.ScrollCellsUp(rows.top, rows.bottom);
            // The rows go from top to bottom so that each takes its lower neighbour before that
            // one is overwritten. From the bottom up, the blank of the last row would spread over
            // the whole range.
            for (int row = rows.top; row <= rows.bottom; ++row)
                for (int column = 0; column < VideoCard::kTextColumns; ++column)
                    written.SetCell(row, column,
                                    row < rows.bottom ? written.cell(row + 1, column) : TextCell{});
            ExpectSameCells(scrolled, written, what);
            ExpectSamePixels(scrolled, written, what);

            scrolled.ClearScreen();
            // The pixels are cleared first because SetCell draws too, and the blank cells have to
            // be drawn over an already empty picture.
            written.ClearPixels();
            for (int row = 0; row < VideoCard::kTextRows; ++row)
                for (int column = 0; column < VideoCard::kTextColumns; ++column)
                    written.SetCell(row, column, TextCell{});
            ExpectSameCells(scrolled, written, what + ", cleared");
            ExpectSamePixels(scrolled, written, what + ", cleared");
        }
    }
}

}  // namespace
}  // namespace pc
