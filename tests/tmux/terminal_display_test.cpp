// QUELDAR in a tmux pane as a user sees it: the banner in its colours, quitting with the
// prompt on row 6, Ctrl-C, a terminal one row too small, a view in block symbols.
#include <gtest/gtest.h>

#include <filesystem>

#include "tmux/queldar_in_tmux.h"

namespace {

using test_support::QueldarInTmux;
using test_support::TmuxPane;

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

// Ctrl-C while a save waits for a command that would never end: the command is ended, and
// the program ends with 130, the encoder under its stored name, no work file left.
TEST_F(QueldarInTmux, CtrlCDuringASaveEndsItsHangingCommandAndTheProgram) {
    const std::filesystem::path started = program_ / "encoder.started";
    test_support::WriteFile(program_ / "comspec.sh",
                            "#!/bin/sh\n"
                            "if [ \"$2\" = zandokh ]; then touch '" +
                                started.string() +
                                "'; exec sleep 600; fi\n"
                                "exec '" +
                                (program_ / "command.com").string() + "' \"$@\"\n");
    std::filesystem::permissions(program_ / "comspec.sh", std::filesystem::perms::owner_all);
    Start(80, 25, "COMSPEC=" + (program_ / "comspec.sh").string());
    ToViewerMenu();
    pane_->Type("v");
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitFor([&](const TmuxPane&) { return std::filesystem::exists(started); }))
        << "the encoder never started";
    pane_->Press("C-c");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "130");
    ExpectTerminalRestored();
    EXPECT_TRUE(std::filesystem::exists(program_ / "zandokh.ovl"));
    for (const char* left : {"zandokh.exe", "temp.raw", "temp.lzw", "temp.gif", "OUT.GIF"})
        EXPECT_FALSE(std::filesystem::exists(program_ / left)) << left;
}

TEST_F(QueldarInTmux, CtrlZStopsWithTheTerminalRestoredAndFgBringsTheWholeScreenBack) {
    Start();
    ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
    pane_->Press("C-z");
    ASSERT_TRUE(pane_->WaitForText("Stopped")) << pane_->Screen();
    ExpectTerminalRestored();
    // The shell's own output covers the program's screen: fg must draw all of it again.
    Ask("clear; echo still-at-the-shell", "still-at-the-shell");
    ASSERT_FALSE(pane_->Row(1).starts_with("   QUELDAR v1.00")) << pane_->Screen();
    pane_->Type("fg");
    pane_->Press("Enter");
    ASSERT_TRUE(pane_->WaitFor([](const TmuxPane& pane) {
        return pane.Row(1).starts_with("   QUELDAR v1.00") &&
               pane.Screen().find("Press any key") != std::string::npos &&
               pane.Screen().find("still-at-the-shell") == std::string::npos;
    })) << pane_->Screen();
    // Raw again: one key without Enter is answered, and not echoed.
    pane_->Type("x");
    ASSERT_TRUE(pane_->WaitForText("[H]ard Disk")) << pane_->Screen();
    EXPECT_EQ(pane_->Screen().find("x\n"), std::string::npos);
    pane_->Press("C-c");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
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
