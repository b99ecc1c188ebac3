// Blocks of the address space: in place where they are plain RAM, byte by byte where they wrap
// or reach the video card, with the same bytes either way.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "pc/memory.h"
#include "pc/vga/video_card.h"

namespace pc {
namespace {

std::vector<uint8_t> Counting(size_t count, uint8_t first) {
    std::vector<uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), first);
    return bytes;
}

TEST(MemoryBlocksTest, PlainBlocksAreOnlyThoseInRamWithoutWrapping) {
    VideoCard card;
    Memory with_card(&card);
    Memory without_card;
    struct Case {
        uint16_t segment, offset;
        size_t count;
        bool plain_with_card, plain_without;
    };
    const Case cases[] = {
        {0x1000, 0, 0x10000, true, true},      // a whole segment
        {0x1000, 0xFFF0, 0x10, true, true},    // ends at the segment's last byte
        {0x1000, 0xFFF0, 0x11, false, false},  // wraps at 64 KiB
        {0x9FFF, 0, 0x10, true, true},         // ends just below A000
        {0x9FFF, 0, 0x11, false, true},        // reaches A000
        {0xA000, 0, 1, false, true},           // the graphics window
        {0xB800, 0, 2, false, true},           // the text cells
        {0xBFFF, 0x10, 0x10, true, true},      // from C0000 on
        {0xFFFF, 0, 0x10, true, true},         // up to the last byte of 1 MiB
        {0xFFFF, 0, 0x11, false, false},       // wraps at 1 MiB
        {0x2000, 0, 0, false, false},          // nothing
    };
    for (const Case& c : cases) {
        EXPECT_EQ(with_card.PlainBlock(c.segment, c.offset, c.count) != nullptr, c.plain_with_card)
            << std::hex << c.segment << ":" << c.offset << " +" << c.count;
        EXPECT_EQ(without_card.PlainBlock(c.segment, c.offset, c.count) != nullptr, c.plain_without)
            << std::hex << c.segment << ":" << c.offset << " +" << c.count;
    }
}

TEST(MemoryBlocksTest, BlocksWrapAsTheProcessorWraps) {
    Memory memory;
    const std::vector<uint8_t> bytes = Counting(0x20, 1);
    memory.WriteBlock(0x1000, 0xFFF0, bytes.data(), bytes.size());
    for (int i = 0; i < 0x10; ++i) EXPECT_EQ(memory.ReadLinear(0x1FFF0 + i), bytes[i]) << i;
    for (int i = 0; i < 0x10; ++i) EXPECT_EQ(memory.ReadLinear(0x10000 + i), bytes[16 + i]) << i;
    memory.WriteBlock(0xFFFF, 0x08, bytes.data(), bytes.size());  // FFFF8 .. 00017
    EXPECT_EQ(memory.ReadLinear(0xFFFFF), bytes[7]);
    EXPECT_EQ(memory.ReadLinear(0x00000), bytes[8]);
    std::vector<uint8_t> back(bytes.size());
    memory.ReadBlock(0xFFFF, 0x08, back.data(), back.size());
    EXPECT_EQ(back, bytes);
    memory.ReadBlock(0x1000, 0xFFF0, back.data(), back.size());
    EXPECT_EQ(back, bytes);
}

TEST(MemoryBlocksTest, BlocksIntoVideoMemoryGoThroughTheCard) {
    VideoCard card;
    Memory memory(&card);
    ASSERT_TRUE(card.SetMode(13));
    const std::vector<uint8_t> bytes = Counting(0x30, 0x40);
    memory.WriteBlock(0x9FFF, 0x00, bytes.data(), bytes.size());  // 9FFF0 .. A001F
    for (int i = 0; i < 0x10; ++i) EXPECT_EQ(memory.ReadLinear(0x9FFF0 + i), bytes[i]);
    for (int x = 0; x < 0x20; ++x) EXPECT_EQ(card.PixelAttribute(x, 0), bytes[16 + x]) << x;
    std::vector<uint8_t> back(bytes.size());
    memory.ReadBlock(0x9FFF, 0x00, back.data(), back.size());
    EXPECT_EQ(back, bytes);

    const uint8_t text[] = {'H', 0x1E, 'i', 0x07};
    memory.WriteBlock(0xB800, 0, text, sizeof text);
    EXPECT_EQ(card.cell(0, 0), (TextCell{'H', 0x1E}));
    EXPECT_EQ(card.cell(0, 1), (TextCell{'i', 0x07}));
}

}  // namespace
}  // namespace pc
