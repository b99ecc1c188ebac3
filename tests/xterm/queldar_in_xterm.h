// QUELDAR started in a real xterm on a virtual X server, from its program directory, with the
// test picture PIC.MAC there, and the steps a user takes at its keyboard. The program's own
// screenshots (PC_SCREENSHOT, one at every key wait) tell when it has taken a key and waits
// for the next, so every key is typed only once the one before it was answered; what the
// terminal shows is then photographed until it is as expected, or the time is up. The
// photographs are kept under the build directory (xterm-photographs/), to be looked at.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/program_directory.h"
#include "support/temp_dir.h"
#include "support/x11/screen_picture.h"
#include "support/x11/x_server.h"
#include "xterm/xterm_window.h"

namespace xterm_test {

using namespace x11_test;  // the X server, the processes and the photographs

class QueldarInXterm : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the X server and, in a terminal of that kind, ./queldar, with the PC settings
    // given ("NAME=value").
    void Start(TerminalKind kind = TerminalKind::Vt340,
               const std::vector<std::string>& settings = {});

    // Keys typed one by one, each answered by the program before the next.
    void Type(const std::string& keys);
    void Press(const std::string& key_name);  // Return, Escape
    void ToViewerMenu();
    // A key after which the program ends, and its terminal with it.
    void TypeTheLastKey(const std::string& key);
    void QuitFromTheMenu() { TypeTheLastKey("q"); }

    // What is wrong with a photograph of the screen; "" for nothing.
    using ScreenCheck = std::function<std::string(const ScreenPicture&)>;
    // Photographs the screen until `check` finds nothing wrong, for `timeout_ms` at most;
    // "" then, else what it found last and where that photograph is.
    std::string WaitForScreen(const std::string& label, const ScreenCheck& check,
                              int timeout_ms = 15000);

    // The PC's screenshot of the key wait last answered.
    std::filesystem::path LatestScreenshot() const;

    test_support::ProgramDirectory program_{test_support::DisplayModules::With};

private:
    int KeyWaits() const;
    void WaitForKeyWaits(int count, const std::string& key);
    std::string Photograph(const std::string& label);
    void EndQueldar();

    test_support::TempDir work_;  // the PC's screenshots, the logs, the terminal's home
    std::filesystem::path photographs_;
    std::unique_ptr<XServer> server_;
    std::unique_ptr<XtermWindow> terminal_;
    int keys_answered_ = 0;
    int photographs_taken_ = 0;
};

}  // namespace xterm_test
