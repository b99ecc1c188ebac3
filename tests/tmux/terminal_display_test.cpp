// QUELDAR in a tmux pane as a user sees it: the banner in its colours, quitting with the
// prompt on row 6, Ctrl-C, a terminal one row too small, a view in block symbols.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "support/program_directory.h"
#include "tmux/tmux_pane.h"
#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"

namespace {

using test_support::ProgramDirectory;
using test_support::TmuxPane;

class QueldarInTmux : public testing::Test {
protected:
    void SetUp() override {
        macpaint::MonoBitmap bitmap;
        bitmap.FillRectangle(40, 40, 300, 200, macpaint::Ink::Black);
        bitmap.Disc(400, 500, 120, macpaint::Ink::Black);
        test_support::WriteFile(program_ / "PIC.MAC",
                                macpaint::MacPaintFile(bitmap, macpaint::MacBinaryPrefix::Without));
    }

    // Starts the program from the shell of a pane of that size, as the user would.
    void Start(int columns = 80, int rows = 25) {
        pane_ = std::make_unique<TmuxPane>(program_.dir().str(), columns, rows);
        ASSERT_TRUE(pane_->started()) << "tmux (from tools/setup) must be installed";
        pane_->Type("env -u COMSPEC -u PC_DISPLAY PC_DRIVE_C=" + program_.dir().str() +
                    " ./queldar");
        pane_->Press("Enter");
    }

    void ToViewerMenu() {
        ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
        pane_->Type("x");
        ASSERT_TRUE(pane_->WaitForText("[H]ard Disk")) << pane_->Screen();
        pane_->Type("h");
        ASSERT_TRUE(pane_->WaitForText("[Y/n]")) << pane_->Screen();
        pane_->Type("n");
        ASSERT_TRUE(pane_->WaitForText("MAC pic (w/ .MAC extension) :")) << pane_->Screen();
        pane_->Type("PIC.MAC");
        pane_->Press("Enter");
        ASSERT_TRUE(pane_->WaitForText("OUTPUT  (w/ .GIF extension) :")) << pane_->Screen();
        pane_->Type("OUT.GIF");
        pane_->Press("Enter");
        ASSERT_TRUE(pane_->WaitForText("Do you want this option ? [Y/n]")) << pane_->Screen();
        pane_->Type("n");
        ASSERT_TRUE(pane_->WaitForText("Are you sure [Y/n]")) << pane_->Screen();
        pane_->Type("y");
        ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    }

    // The shell's answer to a command typed at its prompt, once `awaited` shows.
    std::string Ask(const std::string& command, const std::string& awaited) {
        pane_->Type(command);
        pane_->Press("Enter");
        EXPECT_TRUE(pane_->WaitForText(awaited)) << pane_->Screen();
        return pane_->Screen();
    }

    // The program's exit status, as the shell reports it ("" until it does). The command is
    // typed so that its own echo never reads as the answer.
    std::string ExitStatus() {
        const std::string screen = Ask("echo \"exit\"\"status=$?.\"", "exitstatus=");
        const size_t at = screen.find("exitstatus=") + 11;
        return screen.substr(at, screen.find('.', at) - at);
    }

    // Waits for the shell's prompt on a row of its own below the program's screen.
    bool WaitForPrompt() {
        return pane_->WaitFor([](const TmuxPane& pane) {
            for (const std::string& row : pane.Rows())
                if (row == "$") return true;
            return false;
        });
    }

    // The terminal is back in line mode with echo, as the shell left it.
    void ExpectTerminalRestored() {
        std::istringstream words(Ask("stty -a", "icanon"));
        bool icanon = false, echo = false;
        for (std::string word; words >> word;) {
            EXPECT_NE(word, "-icanon");
            EXPECT_NE(word, "-echo");
            icanon = icanon || word == "icanon";
            echo = echo || word == "echo";
        }
        EXPECT_TRUE(icanon && echo);
    }

    ProgramDirectory program_;
    std::unique_ptr<TmuxPane> pane_;
};

TEST_F(QueldarInTmux, TheBannerStandsInRows1To5InItsColours) {
    Start();
    ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
    EXPECT_TRUE(pane_->Row(1).starts_with("   QUELDAR v1.00")) << pane_->Row(1);
    std::string rule = "   ";
    for (int i = 0; i < 70; ++i) rule += "\u2550";
    EXPECT_EQ(pane_->Row(2), rule);
    EXPECT_EQ(pane_->Row(4), "          GIF and 'Graphics Interchange Format' are trademarks (tm)");
    EXPECT_EQ(pane_->Row(5), "                  of CompuServe, Inc. an H&R Block Company");
    // Light green title, red rule, light grey lines, all on black.
    const std::string title = pane_->Row(1, TmuxPane::Colours::With);
    EXPECT_NE(title.find("\x1b[40m"), std::string::npos) << title;
    EXPECT_NE(title.find("\x1b[92mQUELDAR v1.00"), std::string::npos) << title;
    EXPECT_NE(pane_->Row(2, TmuxPane::Colours::With).find("\x1b[31m\u2550"), std::string::npos);
    EXPECT_EQ(pane_->Row(4, TmuxPane::Colours::With).find("\x1b[9"), std::string::npos);
    pane_->Press("C-c");
}

TEST_F(QueldarInTmux, QuittingLeavesTheBannerWithThePromptOnRow6) {
    Start();
    ToViewerMenu();
    pane_->Type("q");
    ASSERT_TRUE(pane_->WaitFor([](const TmuxPane& pane) { return pane.Row(6) == "$"; }))
        << pane_->Screen();
    EXPECT_TRUE(pane_->Row(1).starts_with("   QUELDAR v1.00"));
    EXPECT_EQ(pane_->Row(5), "                  of CompuServe, Inc. an H&R Block Company");
    for (int row = 7; row <= 25; ++row) EXPECT_EQ(pane_->Row(row), "") << "row " << row;
    EXPECT_EQ(ExitStatus(), "0");
    ExpectTerminalRestored();
}

TEST_F(QueldarInTmux, CtrlCEndsAtOnceWithStatus130AndTheTerminalRestored) {
    Start();
    ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
    pane_->Press("C-c");
    // The prompt comes at once, on the row below the screen's last text.
    ASSERT_TRUE(pane_->WaitFor(
        [](const TmuxPane& pane) {
            std::vector<std::string> rows = pane.Rows();
            while (!rows.empty() && rows.back().empty()) rows.pop_back();
            return rows.size() >= 2 && rows.back() == "$" &&
                   rows[rows.size() - 2].find("Press any key") != std::string::npos;
        },
        1000))
        << pane_->Screen();
    EXPECT_TRUE(pane_->Row(1).starts_with("   QUELDAR v1.00"));
    EXPECT_EQ(ExitStatus(), "130");
    ExpectTerminalRestored();
}

TEST_F(QueldarInTmux, APaneOfTwentyFourRowsIsToldTheSizeUntilItGrows) {
    Start(80, 24);
    ASSERT_TRUE(pane_->WaitForText("This one has 80 x 24")) << pane_->Screen();
    EXPECT_TRUE(pane_->Shows("80 x 25 characters"));
    EXPECT_FALSE(pane_->Shows("QUELDAR v1.00"));
    pane_->Type("x");  // the user cannot see the question: no answer is taken
    pane_->Resize(80, 25);
    ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
    EXPECT_TRUE(pane_->Row(1).starts_with("   QUELDAR v1.00"));
    EXPECT_FALSE(pane_->Shows("This one has"));
    pane_->Press("C-c");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "130");
}

TEST_F(QueldarInTmux, AViewIsBlockSymbolsAboveTheLastRowAndEscReturnsToTheMenu) {
    Start();
    ToViewerMenu();
    pane_->Type("v");
    const auto blocks_shown = [](const TmuxPane& pane) {
        return !pane.Shows("[Q]uit") && (pane.Shows("\u2580") || pane.Shows("\u2584") ||
                                         pane.Shows("\u2588") || pane.Shows("\u258c"));
    };
    ASSERT_TRUE(pane_->WaitFor(blocks_shown)) << pane_->Screen();
    // The picture keeps to rows 1 .. 24, so it never scrolls the screen.
    EXPECT_EQ(pane_->Row(25), "");
    pane_->Press("Escape");  // alone: counts after a short silence
    ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    EXPECT_TRUE(pane_->Row(1).starts_with("   QUELDAR v1.00"));
    pane_->Type("q");
    ASSERT_TRUE(pane_->WaitFor([](const TmuxPane& pane) { return pane.Row(6) == "$"; }))
        << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "0");
}

}  // namespace
