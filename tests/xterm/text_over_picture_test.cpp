// A message in a graphics mode as a user sees it in a sixel terminal: the PC's text cells
// printed as terminal text over the picture, each row's text from the terminal cell under its
// first character's pixel centre, and nothing else of it: the PC's own glyphs, a little off
// the terminal's cells, must not show beside the terminal's letters.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "xterm/queldar_in_xterm.h"

namespace {

namespace fs = std::filesystem;
using xterm_test::QueldarInXterm;
using xterm_test::Region;
using xterm_test::RegionProblems;
using xterm_test::Rgb;
using xterm_test::ScreenPicture;
using xterm_test::TerminalKind;

constexpr Rgb kBlack = {0, 0, 0};
constexpr Rgb kYellow = {255, 255, 0};   // PC colour 14, the terminal's bright yellow
constexpr Rgb kWhite = {255, 255, 255};  // PC colour 15
constexpr int kCellWidth = xterm_test::XtermWindow::kCellWidth;
constexpr int kCellHeight = xterm_test::XtermWindow::kCellHeight;
constexpr int kWindowWidth = xterm_test::XtermWindow::kColumns * kCellWidth;
constexpr int kWindowHeight = xterm_test::XtermWindow::kRows * kCellHeight;

// The terminal cells a text row is printed in: mode 12 is 640 x 480 like the box's pixels, and
// its text rows are 16 pixels high, so PC row 12 (centre 184) is terminal row 10 and PC row
// 15 (centre 232) terminal row 12. "Disk Full !" starts in PC column 34 (centre 268), so in
// terminal column 27; "Press any key to continue." in PC column 26 (centre 204): column 21.
struct PrintedRow {
    const char* text;
    int row, column;  // the terminal cell of the first character
    Rgb colour;
};
constexpr PrintedRow kMessage = {"Disk Full !", 10, 27, kYellow};
constexpr PrintedRow kPrompt = {"Press any key to continue.", 12, 21, kWhite};

std::string RowProblems(const ScreenPicture& photograph, const PrintedRow& printed) {
    const int top = (printed.row - 1) * kCellHeight;
    int leftmost = -1, count = 0;
    for (int x = 0; x < kWindowWidth; ++x) {
        for (int y = top; y < top + kCellHeight; ++y) {
            if (!xterm_test::Near(photograph.At(x, y), printed.colour, 8)) continue;
            if (leftmost < 0) leftmost = x;
            ++count;
        }
    }
    const int left = (printed.column - 1) * kCellWidth;
    if (count >= 10 * static_cast<int>(std::string(printed.text).size()) && leftmost >= left &&
        leftmost < left + kCellWidth)
        return "";
    return std::string("\"") + printed.text + "\": " + std::to_string(count) +
           " pixels of its colour in row " + std::to_string(printed.row) + ", the first at x " +
           std::to_string(leftmost) + ", not in column " + std::to_string(printed.column) + "\n";
}

std::string DiskFullProblems(const ScreenPicture& photograph) {
    const int message_top = (kMessage.row - 1) * kCellHeight;
    const int prompt_top = (kPrompt.row - 1) * kCellHeight;
    return RowProblems(photograph, kMessage) + RowProblems(photograph, kPrompt) +
           RegionProblems(photograph, {0, 0, kWindowWidth, message_top}, kBlack, 8,
                          "above the message") +
           RegionProblems(photograph, {0, message_top + kCellHeight, kWindowWidth, prompt_top},
                          kBlack, 8, "between the two rows") +
           RegionProblems(photograph, {0, prompt_top + kCellHeight, kWindowWidth, kWindowHeight},
                          kBlack, 8, "below the prompt");
}

uintmax_t BytesUnder(const fs::path& directory) {
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(directory))
        if (entry.is_regular_file()) bytes += entry.file_size();
    return bytes;
}

// A disk that fills up while view V is saved: the GIF writer's work file comes up short, and
// the error handler reports it on the cleared graphics screen.
TEST_F(QueldarInXterm, AMessageInAGraphicsModeIsTheTerminalsTextAlone) {
    constexpr uintmax_t kFreeAtStart = 400000;  // more than the disk set-up asks for
    const uintmax_t capacity = BytesUnder(program_.dir().path()) + kFreeAtStart;
    ASSERT_NO_FATAL_FAILURE(
        Start(TerminalKind::Vt340, {"PC_DRIVE_C_SIZE=" + std::to_string(capacity)}));
    ASSERT_NO_FATAL_FAILURE(ToViewerMenu());
    test_support::WriteFile(program_ / "FILLER.BIN", std::string(kFreeAtStart - 1000, 'x'));
    ASSERT_NO_FATAL_FAILURE(Type("v"));
    ASSERT_NO_FATAL_FAILURE(Press("Return"));
    EXPECT_EQ(WaitForScreen("disk-full", DiskFullProblems), "");
    TypeTheLastKey(" ");  // error 61 ends the program
}

}  // namespace
