// The scripted display: the transcript written before every key, keys from a pipe.
#include "pc/display/scripted/scripted_display.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "pc/errors.h"
#include "pc/pc.h"
#include "support/frame_of.h"

namespace pc {
namespace {

using test_support::FrameOf;

// One cell is set per byte, with nothing here to wrap or clip, so the text must fit between the
// column and the end of the row.
void Print(VideoCard& card, int row, int column, const std::string& text, uint8_t attribute = 7) {
    for (size_t i = 0; i < text.size(); ++i)
        card.SetCell(row, column + static_cast<int>(i), {static_cast<uint8_t>(text[i]), attribute});
}

// The expected transcript of one screen. The first rows bring their own line ends, and each
// missing row adds one: with 3 given, 22 newlines follow before the form feed. The count must
// match the newlines in the text and stay at 25 or less, or the subtraction goes negative and
// becomes a huge length.
std::string Rows(const std::string& first_rows, int rows_given) {
    return first_rows + std::string(25 - rows_given, '\n') + "\f\n";
}

TEST(ScreenTranscript, TextRowsWithoutTrailingBlanksThenAFormFeed) {
    VideoCard card;
    Print(card, 0, 3, "QUELDAR v1.00  ", 0x0A);
    Print(card, 1, 0, "  indented");
    card.SetCell(2, 79, {'x', 7});  // the last column counts
    card.SetCell(3, 5, {0, 7});     // code 0 is a trailing blank too
    // Row 3 holds only a code 0, so it counts among the empty rows and just three are spelled out.
    EXPECT_EQ(ScreenTranscript(FrameOf(card, 0)),
              Rows("   QUELDAR v1.00\n  indented\n" + std::string(79, ' ') + "x\n", 3));
}

TEST(ScreenTranscript, CodePage437IsWrittenAsUtf8) {
    VideoCard card;
    card.SetCell(0, 0, {205, 4});
    card.SetCell(0, 1, {0x82, 4});
    card.SetCell(0, 2, {0x03, 4});
    EXPECT_EQ(ScreenTranscript(FrameOf(card, 0)), Rows("\u2550\u00e9\u2665\n", 1));
}

TEST(ScreenTranscript, BeepsComeFirstAndGraphicsModesNameThemselves) {
    VideoCard card;
    // The third newline is the empty first row: in text mode no mode line stands between the beeps
    // and the rows.
    EXPECT_TRUE(ScreenTranscript(FrameOf(card, 2)).starts_with("[beep]\n[beep]\n\n"));
    ASSERT_TRUE(card.SetMode(13));
    // The 25 text rows follow the mode line in a graphics mode too, all empty here.
    EXPECT_EQ(ScreenTranscript(FrameOf(card, 1)), "[beep]\n[mode 13 320x200]\n" + Rows("", 0));
    ASSERT_TRUE(card.SetMode(9));
    EXPECT_TRUE(ScreenTranscript(FrameOf(card, 0)).starts_with("[mode 9 640x350]\n"));
    ASSERT_TRUE(card.SetMode(12));
    EXPECT_TRUE(ScreenTranscript(FrameOf(card, 0)).starts_with("[mode 12 640x480]\n"));
}

// Keys through a pipe as standard input would bring them, the transcript into another.
class ScriptedDisplayTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(pipe(keys_), 0);
        ASSERT_EQ(pipe(screens_), 0);
    }
    void TearDown() override {
        // An end closed earlier is marked -1, so it is not closed twice.
        for (int fd : {keys_[0], keys_[1], screens_[0], screens_[1]})
            if (fd >= 0) close(fd);
    }
    // Closing the write end lets the display meet the end of input after the last byte, so a test
    // can type only once.
    void Type(const std::string& bytes) {
        ASSERT_EQ(write(keys_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
        close(keys_[1]);
        keys_[1] = -1;
    }
    // The write end is closed first, since the read loop would otherwise wait forever for more.
    // Call it after the display's last output.
    std::string Screens() {
        close(screens_[1]);
        screens_[1] = -1;
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = read(screens_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
        return text;
    }

    int keys_[2] = {-1, -1};
    int screens_[2] = {-1, -1};
    // What the PC does at a key wait with an empty queue.
    void WaitForKey(Display& display) {
        display.Present(pc_.TakeFrame(FramePixels::Without));
        display.ReadKeys(pc_.keyboard);
    }
    Pc pc_;
};

TEST_F(ScriptedDisplayTest, EveryByteIsOneKeyAndEveryKeyWaitShowsTheScreen) {
    ScriptedDisplay display(TranscriptMode::On, keys_[0], screens_[1]);
    Type("y\n\r\x7f");
    std::string codes;
    for (int i = 0; i < 4; ++i) {
        WaitForKey(display);
        codes.push_back(static_cast<char>(pc_.keyboard.TakeCode()));
        // All four bytes are already in the pipe, yet one wait takes one key; reading ahead would
        // cost a screen.
        EXPECT_TRUE(pc_.keyboard.empty());
    }
    EXPECT_EQ(codes, std::string("y\r\r\x7f"));  // a line feed is Enter, 13
    EXPECT_THROW(WaitForKey(display), EndOfInput);
    // Five screens: one before each of the four keys, one before the end of input was met.
    std::string all = Screens();
    int form_feeds = 0;
    for (char c : all) form_feeds += c == '\f';
    EXPECT_EQ(form_feeds, 5);
}

TEST_F(ScriptedDisplayTest, AZeroByteAndTheNextAreOneTwoCodeKey) {
    ScriptedDisplay display(TranscriptMode::Off, keys_[0], screens_[1]);
    // The length is given because a plain literal would end at its zero byte.
    Type(std::string("\0H", 2));
    WaitForKey(display);
    EXPECT_EQ(pc_.keyboard.TakeCode(), 0);
    EXPECT_EQ(pc_.keyboard.TakeCode(), 72);
    EXPECT_THROW(WaitForKey(display), EndOfInput);
}

TEST_F(ScriptedDisplayTest, BeepsAreReportedOnceAndFinishShowsTheLastScreen) {
    ScriptedDisplay display(TranscriptMode::On, keys_[0], screens_[1]);
    Type("a");
    pc_.Beep();
    WaitForKey(display);
    EXPECT_EQ(pc_.beeps_pending, 0);
    Print(pc_.video, 5, 0, "bye");
    display.Finish(pc_.TakeFrame(FramePixels::Without));
    // The second screen has no beep line, as the first frame took the beep. Five empty rows and
    // "bye" make the 6 rows given.
    EXPECT_EQ(Screens(), "[beep]\n" + Rows("", 0) + Rows("\n\n\n\n\nbye\n", 6));
}

// A display writes an unchanged screen again from what it wrote before: whatever happened
// between the two key waits, the second screen is the one a fresh display would write.
TEST_F(ScriptedDisplayTest, TheSecondScreenShowsEveryChangeSinceTheFirst) {
    struct Case {
        const char* between;
        void (*change)(Pc&);
    };
    // A row is 80 cells of two bytes, so offset 160 * 3 is the character at row 3, column 0.
    const Case cases[] = {
        {"nothing", [](Pc&) {}},
        {"a cell", [](Pc& pc) { Print(pc.video, 2, 0, "new"); }},
        {"a write to B800", [](Pc& pc) { pc.memory.Write(0xB800, 160 * 3, 'Z'); }},
        {"a filled row",
         [](Pc& pc) {
             pc.video.FillCells(0, 0, 80, {'-', 7});
         }},
        {"a scroll", [](Pc& pc) { pc.video.ScrollCellsUp(0, 24); }},
        {"a beep", [](Pc& pc) { pc.Beep(); }},
        {"a mode set", [](Pc& pc) { ASSERT_TRUE(pc.video.SetMode(13)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.between);
        Pc pc;
        Print(pc.video, 1, 0, "first");
        int first[2], fresh[2];
        ASSERT_EQ(pipe(first), 0);
        ASSERT_EQ(pipe(fresh), 0);
        ScriptedDisplay display(TranscriptMode::On, -1, first[1]);
        display.Present(pc.TakeFrame(FramePixels::Without));
        c.change(pc);
        // Taken once for both displays: a second frame would have lost the pending beep.
        const Frame& frame = pc.TakeFrame(FramePixels::Without);
        display.Finish(frame);
        // This display has no earlier screen to reuse, so its output is the reference.
        ScriptedDisplay(TranscriptMode::On, -1, fresh[1]).Finish(frame);
        // Both write ends must be closed before reading, or the loops below never see the end.
        close(first[1]);
        close(fresh[1]);
        const auto all = [](int fd) {
            std::string text;
            char buffer[8192];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, n);
            close(fd);
            return text;
        };
        const std::string written = all(first[0]);
        const std::string expected = all(fresh[0]);
        // This must hold before the next line, where substr throws if the offset is past the end.
        ASSERT_TRUE(written.starts_with(Rows("\nfirst\n", 2)));
        EXPECT_EQ(written.substr(Rows("\nfirst\n", 2).size()), expected);
    }
}

TEST_F(ScriptedDisplayTest, WithoutTheTranscriptNothingIsWritten) {
    ScriptedDisplay display(TranscriptMode::Off, keys_[0], screens_[1]);
    Type("a");
    pc_.Beep();
    WaitForKey(display);
    display.Finish(pc_.TakeFrame(FramePixels::Without));
    EXPECT_EQ(Screens(), "");
    // The beep is used up even when no transcript reports it.
    EXPECT_EQ(pc_.beeps_pending, 0);
}

}  // namespace
}  // namespace pc
