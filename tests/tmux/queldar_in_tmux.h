// QUELDAR started from the shell of a tmux pane, as a user starts it, with a picture PIC.MAC
// in its program directory, and the steps a user takes to reach its screens.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "support/program_directory.h"
#include "tmux/tmux_pane.h"
#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"

namespace test_support {

class QueldarInTmux : public testing::Test {
protected:
    void SetUp() override {
        macpaint::MonoBitmap bitmap;
        bitmap.FillRectangle(40, 40, 300, 200, macpaint::Ink::Black);
        bitmap.Disc(400, 500, 120, macpaint::Ink::Black);
        test_support::WriteFile(program_ / "PIC.MAC",
                                macpaint::MacPaintFile(bitmap, macpaint::MacBinaryPrefix::Without));
    }

    // Starts the program from the shell of a pane of that size, as the user would, with the
    // PC settings given ("NAME=value ...").
    void Start(int columns = 80, int rows = 25, const std::string& settings = "") {
        pane_ = std::make_unique<TmuxPane>(program_.dir().str(), columns, rows);
        ASSERT_TRUE(pane_->started()) << "tmux (from tools/setup) must be installed";
        pane_->Type("env -u COMSPEC -u PC_DISPLAY PC_DRIVE_C=" + program_.dir().str() + " " +
                    settings + " ./queldar");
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

    ProgramDirectory program_{test_support::DisplayModules::With};
    std::unique_ptr<TmuxPane> pane_;
};

}  // namespace test_support
