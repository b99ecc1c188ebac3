// Where a graphics mode's picture and its text land on the terminal.
#include "pc/display/terminal/picture_layout.h"

#include <gtest/gtest.h>

#include "pc/vga/video_card.h"
#include "support/frame_of.h"

namespace pc {
namespace {

using test_support::FrameOf;

TEST(LargestPictureBox, IsTheLargest4To3BoxInColumns1To80AndRows1To24) {
    struct Case {
        int cell_width, cell_height;
        PictureBox box;
    };
    const Case cases[] = {
        {10, 20, {1, 1, 24, 64}},  // 640 x 480 pixels: the rows limit it
        {8, 16, {1, 1, 24, 64}},   // 512 x 384
        {9, 19, {1, 1, 24, 67}},   // 608 x 456 (607.9, never wider than the room)
        {10, 10, {1, 1, 24, 32}},  // square cells
        {20, 10, {1, 1, 24, 16}},
        {5, 30, {1, 1, 10, 80}},  // very tall cells: the columns limit it, 400 x 300
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LargestPictureBox({120, 40, c.cell_width, c.cell_height}), c.box)
            << c.cell_width << " x " << c.cell_height;
    }
}

TEST(TextOverPicture, EachTextCellGoesUnderItsPixelCentre) {
    VideoCard card;
    ASSERT_TRUE(card.SetMode(12));  // 8 x 16 cells over the top 400 of 480 rows
    card.SetCell(0, 0, {'A', 15});
    card.SetCell(11, 40, {'B', 14});
    card.SetCell(24, 79, {'C', 2});
    card.SetCell(3, 3, {' ', 15});  // blanks are not printed
    const PictureBox box{1, 1, 24, 64};
    // Centre of (11, 40): x = 324 of 640 -> column 32 of 64; y = 184 of 480 -> row 9 of 24.
    // Centre of (24, 79): x = 636 -> column 63; y = 392 -> row 19.
    const std::vector<OverlayCell> expected = {
        {1, 1, 'A', 15}, {10, 33, 'B', 14}, {20, 64, 'C', 2}};
    EXPECT_EQ(TextOverPicture(FrameOf(card), box), expected);
}

TEST(TextOverPicture, ARowRunsOnWholeWhereItsCellsWouldShareTerminalCells) {
    VideoCard card;
    ASSERT_TRUE(card.SetMode(13));  // 80 cells of 4 pixels across 320
    card.SetCell(0, 0, {'a', 15});
    card.SetCell(0, 1, {'b', 15});  // columns 0 and 1 both lie under column 1 of 40
    const std::vector<OverlayCell> expected = {{1, 1, 'a', 15}, {1, 2, 'b', 15}};
    EXPECT_EQ(TextOverPicture(FrameOf(card), PictureBox{1, 1, 24, 40}), expected);
}

TEST(TextOverPicture, AMessageKeepsEveryLetterAndStaysWithinColumn80) {
    VideoCard card;
    ASSERT_TRUE(card.SetMode(12));
    const std::string message = "Your VIDEO card does not support this mode.";
    for (size_t i = 0; i < message.size(); ++i)
        card.SetCell(11, 17 + static_cast<int>(i), {static_cast<uint8_t>(message[i]), 14});
    const std::string tail = "right edge";
    for (size_t i = 0; i < tail.size(); ++i)
        card.SetCell(14, 70 + static_cast<int>(i), {static_cast<uint8_t>(tail[i]), 15});
    std::string row12, row15;
    int last_column = 0;
    for (const OverlayCell& cell : TextOverPicture(FrameOf(card), PictureBox{1, 9, 24, 64})) {
        (cell.attribute == 14 ? row12 : row15).push_back(static_cast<char>(cell.character));
        last_column = std::max(last_column, cell.column);
    }
    EXPECT_EQ(row12, message);
    EXPECT_EQ(row15, tail);
    EXPECT_LE(last_column, 80);
}

TEST(TextOverPicture, TextModeHasNoPicture) {
    VideoCard card;
    card.SetCell(0, 0, {'A', 15});
    EXPECT_TRUE(TextOverPicture(FrameOf(card), PictureBox{}).empty());
}

}  // namespace
}  // namespace pc
