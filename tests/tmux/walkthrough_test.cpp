// A user's whole way through QUELDAR in a tmux pane: the disk set-up, the path and its
// listing, the names screen, the four views, the EGA palettes, a card without the VGA modes,
// and a GIF saved in each view.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/gif_checks.h"
#include "tmux/queldar_in_tmux.h"

namespace {

namespace fs = std::filesystem;
using test_support::QueldarInTmux;
using test_support::TmuxPane;

bool BlocksShown(const TmuxPane& pane) {
    return !pane.Shows("[Q]uit") && (pane.Shows("\u2580") || pane.Shows("\u2584") ||
                                     pane.Shows("\u2588") || pane.Shows("\u258c"));
}

class Walkthrough : public QueldarInTmux {
protected:
    // From the first screen to the names screen, with the picture directory set to PICS\.
    void ThroughThePathAndItsListing() {
        fs::create_directory(program_ / "PICS");
        for (const char* name : {"ONE.MAC", "TWO.MAC", "THREE.MAC"})
            fs::copy_file(program_ / "PIC.MAC", program_ / "PICS" / name);
        ASSERT_TRUE(pane_->WaitForText("Press any key")) << pane_->Screen();
        pane_->Type(" ");
        ASSERT_TRUE(pane_->WaitForText("[H]ard Disk or [D]ual Floppy")) << pane_->Screen();
        pane_->Type("h");
        ASSERT_TRUE(pane_->WaitForText("Set PATH and VIEW directory of .MAC pics ? [Y/n]"))
            << pane_->Screen();
        EXPECT_EQ(pane_->Row(8).find("Set PATH"), 14u);
        pane_->Type("Y");
        ASSERT_TRUE(pane_->WaitForText("PATH:")) << pane_->Screen();
        EXPECT_EQ(pane_->Row(10), std::string(14, ' ') + "PATH:");
        pane_->Type("pics\\");
        pane_->Press("Enter");
        ASSERT_TRUE(pane_->WaitForText("[N]ew Directory [C]ontinue")) << pane_->Screen();
        EXPECT_TRUE(pane_->Row(7).starts_with("SELECTED PATH:pics\\")) << pane_->Row(7);
        EXPECT_EQ(pane_->Row(8), "ONE     .MAC      THREE   .MAC      TWO     .MAC");
        EXPECT_EQ(pane_->Row(9), "[N]ew Directory [C]ontinue");
        pane_->Type("c");
        ASSERT_TRUE(pane_->WaitForText("Please specify INPUT and OUTPUT filenames now."))
            << pane_->Screen();
    }
    void TypeLine(const std::string& text) {
        pane_->Type(text);
        pane_->Press("Enter");
    }
};

TEST_F(Walkthrough, TheDialogRefusesNamesUntilTheyAreRight) {
    Start();
    ThroughThePathAndItsListing();
    EXPECT_EQ(pane_->Row(9), std::string(16, ' ') + "SELECTED .MAC PICS DIRECTORY: pics\\");
    EXPECT_EQ(pane_->Row(10), std::string(16, ' ') + "MAC pic (w/ .MAC extension) :");
    TypeLine("none.mac");  // refused: no such file; the prompt comes again, blank
    ASSERT_TRUE(pane_->WaitFor([](const TmuxPane& pane) {
        return pane.Row(10) == std::string(16, ' ') + "MAC pic (w/ .MAC extension) :";
    })) << pane_->Screen();
    TypeLine("one.mac");
    ASSERT_TRUE(pane_->WaitForText("OUTPUT  (w/ .GIF extension) :")) << pane_->Screen();
    TypeLine("much-too-long.gif");
    TypeLine("a/b.gif");
    TypeLine("OUT.GIF");
    ASSERT_TRUE(pane_->WaitForText("Do you want this option ? [Y/n]")) << pane_->Screen();
    EXPECT_EQ(pane_->Row(11), std::string(16, ' ') + "OUTPUT  (w/ .GIF extension) : OUT.GIF");
    EXPECT_EQ(pane_->Row(13).find("VGA/MCGA users"), 9u);
    pane_->Type("n");
    ASSERT_TRUE(pane_->WaitForText("Are you sure [Y/n]")) << pane_->Screen();
    EXPECT_EQ(pane_->Row(18).find("Are you sure"), 29u);
    pane_->Type("y");
    ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    pane_->Type("q");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "0");
}

TEST_F(Walkthrough, EachViewShowsThePictureAndTheEgaDigitsRecolourIt) {
    Start();
    ToViewerMenu();
    for (const char* view : {"v", "x", "m"}) {
        pane_->Type(view);
        ASSERT_TRUE(pane_->WaitFor(BlocksShown)) << view << "\n" << pane_->Screen();
        pane_->Press("Escape");
        ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    }
    pane_->Type("e");
    ASSERT_TRUE(pane_->WaitFor(BlocksShown)) << pane_->Screen();
    std::string coloured;
    for (const std::string& row : pane_->Rows(TmuxPane::Colours::With)) coloured += row;
    pane_->Type("7");
    ASSERT_TRUE(pane_->WaitFor([&](const TmuxPane& pane) {
        std::string now;
        for (const std::string& row : pane.Rows(TmuxPane::Colours::With)) now += row;
        return now != coloured;
    })) << "the colours did not change";
    pane_->Press("Escape");
    ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    pane_->Type("q");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "0");
}

TEST_F(Walkthrough, AnEgaCardShowsOnlyTheEgaView) {
    Start(80, 25, "PC_VIDEO=ega");
    ToViewerMenu();
    for (const char* view : {"v", "x", "m"}) {
        pane_->Type(view);
        ASSERT_TRUE(pane_->WaitForText("Your VIDEO card does not support this mode."))
            << view << "\n"
            << pane_->Screen();
        EXPECT_EQ(pane_->Row(12).find("Your VIDEO"), 17u);
        EXPECT_TRUE(pane_->Shows("Press any key to continue."));
        pane_->Type(" ");
        ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    }
    pane_->Type("e");
    ASSERT_TRUE(pane_->WaitFor(BlocksShown)) << pane_->Screen();
    pane_->Press("Escape");
    ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
    pane_->Type("q");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
}

TEST_F(Walkthrough, AGifSavedInEachViewHoldsWhatTheScreenShowed) {
    test_support::TempDir screenshots;
    Start(80, 25, "PC_SCREENSHOT=" + screenshots.str());
    ToViewerMenu();
    const std::pair<const char*, const char*> saves[] = {
        {"v", "V.GIF"}, {"x", "X.GIF"}, {"e", "E.GIF"}, {"e7", "E7.GIF"}, {"m", "M.GIF"}};
    bool first = true;
    for (const auto& [keys, name] : saves) {
        if (!first) {  // another conversion of the same picture, under the next name
            pane_->Type("c");
            ASSERT_TRUE(pane_->WaitForText("[Y/n]")) << pane_->Screen();
            pane_->Type("n");
            ASSERT_TRUE(pane_->WaitForText("MAC pic")) << pane_->Screen();
            TypeLine("pic.mac");
            ASSERT_TRUE(pane_->WaitForText("OUTPUT  (w/ .GIF")) << pane_->Screen();
            TypeLine(name);
            ASSERT_TRUE(pane_->WaitForText("option ? [Y/n]")) << pane_->Screen();
            pane_->Type("n");
            ASSERT_TRUE(pane_->WaitForText("Are you sure")) << pane_->Screen();
            pane_->Type("y");
            ASSERT_TRUE(pane_->WaitForText("[Q]uit")) << pane_->Screen();
        }
        for (const char* key = keys; *key; ++key) {
            pane_->Type(std::string(1, *key));
            if (key == keys) {
                ASSERT_TRUE(pane_->WaitFor(BlocksShown)) << pane_->Screen();
            }
        }
        pane_->Press("Enter");
        ASSERT_TRUE(pane_->WaitForText("[Q]uit", 20000)) << pane_->Screen();
        const fs::path saved = program_ / (first ? std::string("OUT.GIF") : std::string(name));
        ASSERT_TRUE(fs::exists(saved)) << saved;
        const test_support::View& view = *std::find_if(
            std::begin(test_support::kViews), std::end(test_support::kViews),
            [&, typed = std::string(keys)](const test_support::View& v) {
                return std::string(v.name) ==
                       (typed == "e7" ? "E7" : std::string(1, std::toupper(typed[0])));
            });
        // The EGA saves come after the VGA views' captures in this run.
        test_support::ExpectGifOfView(saved, screenshots.path(), view,
                                      view.mode == 9 ? test_support::EgaColoursAfterAVgaView(view)
                                                     : std::vector<std::array<uint8_t, 3>>{});
        first = false;
    }
    pane_->Type("q");
    ASSERT_TRUE(WaitForPrompt()) << pane_->Screen();
    EXPECT_EQ(ExitStatus(), "0");
    for (const char* work : {"temp.raw", "temp.lzw", "temp.gif", "zandokh.exe"})
        EXPECT_FALSE(fs::exists(program_ / work)) << work;
}

}  // namespace
