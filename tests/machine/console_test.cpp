#include "converter/machine/console.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "converter/machine/graphics.h"
#include "converter/machine/program_services.h"
#include "pc/pc.h"
#include "support/error_of.h"
#include "support/headless/headless_display.h"

namespace queldar {
namespace {

using test_support::ErrorOf;

class ConsoleTest : public ::testing::Test {
protected:
    ConsoleTest() {
        auto display = std::make_unique<pc::HeadlessDisplay>();
        display_ = display.get();
        pc_.display = std::move(display);
    }
    std::string Row(int row) {
        std::string text = pc::ScreenRow(pc_, row);
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    void Type(const std::string& text) {
        std::vector<std::string> keys;
        for (char c : text) keys.emplace_back(1, c);
        display_->AddKeys(keys);
    }
    void FillRows(int first, int last) {
        console_.SetTextView(1, 25);
        for (int row = first; row <= last; ++row) {
            console_.MoveCursor(row, 1);
            console_.Print("row " + std::to_string(row));
        }
    }

    pc::Pc pc_;
    pc::HeadlessDisplay* display_ = nullptr;
    Console console_{pc_};
};

TEST_F(ConsoleTest, ClearingTheViewLeavesTheBannerRows) {
    FillRows(1, 25);
    console_.SetTextView(6, 25);
    console_.ClearScreen();
    for (int row = 1; row <= 5; ++row) EXPECT_EQ(Row(row), "row " + std::to_string(row));
    for (int row = 6; row <= 25; ++row) EXPECT_EQ(Row(row), "");
    EXPECT_EQ(console_.CursorRow(), 6);
    EXPECT_EQ(console_.CursorColumn(), 1);
}

TEST_F(ConsoleTest, ANewlineOnTheBottomRowScrollsOnlyTheView) {
    FillRows(1, 25);
    console_.SetTextView(6, 25);
    console_.MoveCursor(25, 1);
    console_.PrintLine("last");
    EXPECT_EQ(Row(5), "row 5");
    EXPECT_EQ(Row(6), "row 7");
    EXPECT_EQ(Row(24), "last25");  // the text overwrote row 25 before it scrolled
    EXPECT_EQ(Row(25), "");
    EXPECT_EQ(console_.CursorRow(), 25);
}

TEST_F(ConsoleTest, PrintLineMovesATextThatDoesNotFitToTheNextRow) {
    console_.SetTextView(6, 25);
    console_.MoveCursor(10, 50);
    console_.PrintLine(std::string(40, 'x'));
    EXPECT_EQ(Row(10), "");
    EXPECT_EQ(Row(11), std::string(40, 'x'));
    EXPECT_EQ(console_.CursorRow(), 12);

    console_.MoveCursor(14, 41);  // exactly 40 columns left: stays on its row
    console_.PrintLine(std::string(40, 'y'));
    EXPECT_EQ(Row(14), std::string(40, ' ') + std::string(40, 'y'));
    EXPECT_EQ(console_.CursorRow(), 15);
}

TEST_F(ConsoleTest, ALongTextWrapsAtTheRightEdge) {
    console_.SetTextView(6, 25);
    console_.MoveCursor(8, 1);
    console_.PrintLine(std::string(85, 'z'));
    EXPECT_EQ(Row(8), std::string(80, 'z'));
    EXPECT_EQ(Row(9), std::string(5, 'z'));
    EXPECT_EQ(console_.CursorRow(), 10);
}

TEST_F(ConsoleTest, RefusedArgumentsRaiseFive) {
    console_.SetTextView(6, 25);
    EXPECT_EQ(ErrorOf([&] { console_.MoveCursor(3, 1); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.MoveCursor(6, 0); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.MoveCursor(6, 81); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetColour(32); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetTextView(7, 6); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetTextView(0, 25); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetTextView(6, 26); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetTextSize(40, 25); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetScreenMode(1); }), 5);
    EXPECT_EQ(ErrorOf([&] { console_.SetTextSize(80, 0); }), 0);
}

TEST_F(ConsoleTest, ColoursAbove15Blink) {
    console_.SetTextView(6, 25);
    console_.SetColour(26);
    console_.MoveCursor(7, 1);
    console_.Print("a");
    console_.SetColour(10);
    console_.Print("b");
    EXPECT_EQ(pc::CellColour(pc_, 7, 1), 26);
    EXPECT_EQ(pc::CellColour(pc_, 7, 2), 10);
    EXPECT_EQ(pc_.video.cell(6, 0).attribute, 0x8A);
}

TEST_F(ConsoleTest, ModesTheCardLacksRaiseFiveAndChangeNothing) {
    pc::Pc ega(pc::CardKind::Ega);
    Console console(ega);
    EXPECT_EQ(ErrorOf([&] { console.SetScreenMode(12); }), 5);
    EXPECT_EQ(ErrorOf([&] { console.SetScreenMode(13); }), 5);
    EXPECT_EQ(ega.video.mode(), 0);
    EXPECT_EQ(ErrorOf([&] { console.SetScreenMode(9); }), 0);
}

TEST_F(ConsoleTest, ReadPixelOutsideTheScreenAndInTextMode) {
    Graphics graphics(pc_);
    EXPECT_EQ(ErrorOf([&] { graphics.ReadPixel(0, 0); }), 5);
    console_.SetScreenMode(12);
    EXPECT_EQ(graphics.ReadPixel(640, 0), -1);
    EXPECT_EQ(graphics.ReadPixel(0, 480), -1);
    EXPECT_EQ(graphics.ReadPixel(639, 479), 0);
    EXPECT_EQ(ErrorOf([&] { graphics.SetPaletteRegister(16, 1); }), 5);
    EXPECT_EQ(ErrorOf([&] { graphics.SetPaletteRegister(1, 64); }), 5);
}

// A row read at once gives the low bytes of the pixels read one by one, on every kind of
// screen and beyond its edges.
TEST_F(ConsoleTest, ReadPixelRowMatchesReadPixel) {
    Graphics graphics(pc_);
    uint8_t row[700];
    EXPECT_EQ(ErrorOf([&] { graphics.ReadPixelRow(0, 8, row); }), 5);
    for (const int mode : {12, 13}) {
        SCOPED_TRACE(mode);
        console_.SetScreenMode(mode);
        const pc::ModeGeometry screen = pc_.video.geometry();
        for (int y = 0; y < screen.height; y += 7)
            for (int x = y % 5; x < screen.width; x += 3) pc_.video.PutPixel(x, y, (x + y) % 16);
        for (const int y : {-1, 0, 7, screen.height - 1, screen.height})
            for (const int width : {13, screen.width + 9}) {
                std::fill(std::begin(row), std::end(row), 0x77);
                graphics.ReadPixelRow(y, width, row);
                for (int x = 0; x < width; ++x)
                    ASSERT_EQ(row[x], graphics.ReadPixel(x, y) & 0xFF) << x << ", " << y;
                EXPECT_EQ(row[width], 0x77);  // nothing beyond the row
            }
        EXPECT_EQ(row[0], 0xFF);  // the row below the screen
    }
    graphics.ReadPixelRow(0, 8, row);
    EXPECT_EQ(row[6], 6);  // mode 13: (6, 0) was set to 6
}

TEST_F(ConsoleTest, TwoCodeKeysArriveWhole) {
    display_->AddKeys({std::string{'\0', 35}, "h"});
    EXPECT_EQ(console_.ReadKey(), std::string("\0#", 2));
    EXPECT_EQ(console_.ReadKey(), "h");
}

TEST_F(ConsoleTest, ReadLineEchoesEditsAndEndsTheRow) {
    console_.SetTextView(6, 25);
    console_.MoveCursor(10, 17);
    console_.Print("old text that the line blanks first..........");
    console_.MoveCursor(10, 17);
    Type("abX");
    display_->AddKeys({"\b", std::string{'\0', 75}, "c", "\x01", "\r"});
    EXPECT_EQ(console_.ReadLine("NAME: "), "abc");
    EXPECT_EQ(Row(10), std::string(16, ' ') + "NAME: abc");
    EXPECT_EQ(console_.CursorRow(), 11);
    EXPECT_EQ(console_.CursorColumn(), 1);
}

TEST_F(ConsoleTest, ReadLineStopsEchoAtColumn80) {
    console_.SetTextView(6, 25);
    console_.MoveCursor(10, 70);
    Type("0123456789ABCDE\r");
    EXPECT_EQ(console_.ReadLine("P:"), "012345678");
    EXPECT_EQ(Row(10).substr(69), "P:012345678");
}

TEST(TakeField, OneFieldFromATypedLine) {
    struct Case {
        const char* line;
        bool accepted;
        const char* field;
    };
    const Case cases[] = {{"  C:\\PICS\\  ", true, "C:\\PICS\\"},
                          {"\t pics\\", true, "pics\\"},
                          {"\"a, b\\\"", true, "a, b\\"},
                          {"\"open quote", true, "open quote"},
                          {"a,b", false, ""},
                          {"a,", false, ""},
                          {"\"a\" b", false, ""},
                          {"\"a\"  ", true, "a"},
                          {"", true, ""},
                          {"   ", true, ""}};
    for (const Case& c : cases) {
        std::string field;
        EXPECT_EQ(TakeField(c.line, field), c.accepted) << c.line;
        if (c.accepted) {
            EXPECT_EQ(field, c.field) << c.line;
        }
    }
}

TEST_F(ConsoleTest, ReadFieldAsksAgainAfterRedoFromStart) {
    console_.SetTextView(6, 25);
    console_.MoveCursor(10, 15);
    Type("a,b\r  pics\\ \r");
    EXPECT_EQ(console_.ReadField("PATH:"), "pics\\");
    EXPECT_EQ(Row(10), std::string(14, ' ') + "PATH:a,b");
    EXPECT_EQ(Row(11), "Redo from start");
    EXPECT_EQ(Row(12), "PATH:  pics\\");
}

TEST(ReserveWordTable, TablesFollowEachOtherFromSegment1000) {
    pc::Pc machine;
    ProgramServices program(machine);
    EXPECT_EQ(program.ReserveWordTable(26000).segment, 0x1000);
    EXPECT_EQ(program.ReserveWordTable(26000).segment, 0x1CB3);
    EXPECT_EQ(program.ReserveWordTable(388).segment, 0x2966);
    try {
        program.ReserveWordTable(300000);
        FAIL() << "a table larger than memory was reserved";
    } catch (const pc::NumberedError& error) {
        EXPECT_EQ(error.number(), 7);
    }
}

TEST(ZeroWords, ClearsEveryWordOfTheTableAndNothingBeyond) {
    pc::Pc machine;
    ProgramServices program(machine);
    // One table in plain RAM, one reaching past 64 KiB from its segment.
    for (const int upper_index : {26000, 40000}) {
        SCOPED_TRACE(upper_index);
        const WordTable table = program.ReserveWordTable(upper_index);
        const uint32_t start = pc::LinearAddress(table.segment, 0);
        const uint32_t bytes = (static_cast<uint32_t>(upper_index) + 1) * 2;
        for (uint32_t i = 0; i <= bytes; ++i) machine.memory.WriteLinear(start + i, 0x5A);
        program.ZeroWords(table);
        for (uint32_t i = 0; i < bytes; ++i) ASSERT_EQ(machine.memory.ReadLinear(start + i), 0);
        EXPECT_EQ(machine.memory.ReadLinear(start + bytes), 0x5A);
    }
}

}  // namespace
}  // namespace queldar
