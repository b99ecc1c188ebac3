/*
 * Runs a program in a terminal window on a virtual X server and checks it from outside. SetUp puts
 * the test picture beside the program, Start launches server and terminal, Type and Press send
 * keys, and WaitForScreen judges photographs. A count keeps the steps together: WaitForKeyWaits
 * compares the screenshot files in work_/screens with keys_answered_ + 1. A test therefore calls
 * Start first and leaves TypeTheLastKey for the key that ends the program.
 */
#include "xterm/queldar_in_xterm.h"

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "support/x11/test_run.h"
#include "tools/macpaint/macpaint_file.h"
#include "xterm/test_picture.h"

namespace xterm_test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The program of that id, unless it has ended (a zombie has) or the id now names another.
bool QueldarRuns(pid_t pid) {
    const fs::path proc = fs::path("/proc") / std::to_string(pid);
    const std::string stat = FileText(proc / "stat");
    // The line reads like "812 (queldar) S 1 ...", the state letter after the bracketed name. That
    // name may itself hold brackets and spaces, so the search goes from the end; no match counts
    // as ended.
    const size_t state = stat.rfind(") ");
    if (state == std::string::npos || stat[state + 2] == 'Z') return false;
    return FileText(proc / "cmdline").find("queldar") != std::string::npos;
}

}  // namespace

void QueldarInXterm::SetUp() {
    const std::string missing = MissingPrograms({"Xvfb", "xterm", "xdotool", "import"});
    ASSERT_TRUE(missing.empty()) << "not installed:" << missing
                                 << "; tools/setup installs them (xvfb, xterm, xdotool, "
                                    "imagemagick and the fonts of xfonts-base)";
    test_support::WriteFile(
        program_ / "PIC.MAC",
        macpaint::MacPaintFile(TestPicture(), macpaint::MacBinaryPrefix::Without));
    photographs_ = FreshPhotographFolder("xterm-photographs", work_.path());
}

// The order matters: the terminal goes first so that its program can notice the hang-up, the X
// server outlasts both, and sanitizer reports are looked for once the program has been waited for.
void QueldarInXterm::TearDown() {
    terminal_.reset();  // its program is told the terminal is gone
    EndQueldar();
    server_.reset();
    ExpectNoSanitizerReports(work_.path());
}

void QueldarInXterm::Start(TerminalKind kind, const std::vector<std::string>& settings) {
    server_ = std::make_unique<XServer>();
    ASSERT_TRUE(server_->started()) << server_->problem() << " (Xvfb comes from tools/setup)";
    fs::create_directories(work_ / "home");
    std::vector<std::string> environment = server_->Environment();
    // A home of its own: no X resources of the developer's change the terminal.
    environment.push_back("HOME=" + (work_ / "home").string());
    environment.push_back("PC_DRIVE_C=" + program_.dir().str());
    environment.push_back("PC_SCREENSHOT=" + (work_ / "screens").string());
    environment.insert(environment.end(), settings.begin(), settings.end());
    SendSanitizerReportsTo(environment, (work_ / "sanitizer").string());
    TerminalCommand command;
    // exec keeps the shell's process id, so the number $$ writes to queldar.pid is the program's
    // own, which EndQueldar reads later. The quotes let the path hold spaces, but not a single
    // quote.
    command.arguments = {"sh", "-c",
                         "echo $$ >'" + (work_ / "queldar.pid").string() + "' && exec ./queldar"};
    command.directory = program_.dir().str();
    command.environment = environment;
    command.log_path = (work_ / "xterm.log").string();
    terminal_ = std::make_unique<XtermWindow>(*server_, kind, command);
    ASSERT_TRUE(terminal_->started() && terminal_->problem().empty())
        << terminal_->problem() << " (xterm and xdotool come from tools/setup)";
    // The first screen takes no key, so n answered keys mean n + 1 screenshots: 11 after the ten
    // keys of "xhnPIC.MAC".
    WaitForKeyWaits(1, "(none: the first screen)");
}

void QueldarInXterm::Type(const std::string& keys) {
    for (const char key : keys) {
        ASSERT_TRUE(terminal_ && terminal_->Type(std::string(1, key))) << "typing " << key;
        ++keys_answered_;
        ASSERT_NO_FATAL_FAILURE(WaitForKeyWaits(keys_answered_ + 1, std::string(1, key)));
    }
}

void QueldarInXterm::Press(const std::string& key_name) {
    ASSERT_TRUE(terminal_ && terminal_->Press(key_name)) << "pressing " << key_name;
    ++keys_answered_;
    WaitForKeyWaits(keys_answered_ + 1, key_name);
}

// A failed ASSERT inside Type or Press returns from that method only. Each step is wrapped so that
// the failure stops this sequence too, before more keys are sent.
void QueldarInXterm::ToViewerMenu() {
    ASSERT_NO_FATAL_FAILURE(Type("xhnPIC.MAC"));
    ASSERT_NO_FATAL_FAILURE(Press("Return"));
    ASSERT_NO_FATAL_FAILURE(Type("OUT.GIF"));
    ASSERT_NO_FATAL_FAILURE(Press("Return"));
    ASSERT_NO_FATAL_FAILURE(Type("ny"));
}

void QueldarInXterm::TypeTheLastKey(const std::string& key) {
    ASSERT_TRUE(terminal_ && terminal_->Type(key)) << "typing " << key;
    ASSERT_TRUE(terminal_->WaitForExit(kEndTimeoutMs))
        << "the program and its terminal did not end after " << key << "; "
        << Photograph("after-the-last-key");
}

std::string QueldarInXterm::WaitForScreen(const std::string& label, const ScreenCheck& check,
                                          int timeout_ms) {
    if (!terminal_) return "no terminal";
    char number[16];
    std::snprintf(number, sizeof number, "%02d-", ++photographs_taken_);
    const std::string path = (photographs_ / (number + label + ".png")).string();
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
    // The photograph is judged before the clock is read, so even a timeout of 0 gives one full
    // check. Each try writes to the same path, which ends up holding the last picture.
    for (;;) {
        std::string problems;
        if (!terminal_->Photograph(path)) {
            problems = "import could not photograph the screen\n";
        } else if (const std::optional<ScreenPicture> picture = ScreenPicture::Read(path)) {
            problems = check(*picture);
        } else {
            problems = "the photograph cannot be read\n";
        }
        if (problems.empty()) return "";
        if (Clock::now() >= deadline) return problems + "photograph: " + path;
        Pause(kPhotographPauseMs);
    }
}

std::filesystem::path QueldarInXterm::LatestScreenshot() const {
    char name[32];
    // Relies on screenshots numbered from 1 without gaps: with 12 files the latest is
    // screen-0012.png.
    std::snprintf(name, sizeof name, "screen-%04d.png", KeyWaits());
    return work_ / "screens" / name;
}

int QueldarInXterm::KeyWaits() const {
    int count = 0;
    // The directory may not exist before the first screenshot. With an error code the iterator is
    // then simply at its end and the count 0, where the other form would throw.
    std::error_code ignored;
    for (fs::directory_iterator entry(work_ / "screens", ignored), end; entry != end;
         entry.increment(ignored))
        if (entry->path().filename().string().starts_with("screen-")) ++count;
    return count;
}

void QueldarInXterm::WaitForKeyWaits(int count, const std::string& key) {
    // A terminal that has ended cuts the wait short. The count is read again afterwards, so a
    // screenshot written just before the end still passes.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kKeyTimeoutMs);
    while (KeyWaits() < count && Clock::now() < deadline && !terminal_->WaitForExit(0)) Pause(5);
    ASSERT_GE(KeyWaits(), count) << "the program did not answer the key " << key << "; "
                                 << Photograph("no-answer")
                                 << "\nthe terminal said: " << FileText(work_ / "xterm.log")
                                 << "\nthe X server (" << server_->display()
                                 << ") said: " << server_->Log();
}

std::string QueldarInXterm::Photograph(const std::string& label) {
    if (!terminal_) return "no terminal";
    const std::string path = (photographs_ / (label + ".png")).string();
    return terminal_->Photograph(path) ? "photograph: " + path : "no photograph";
}

void QueldarInXterm::EndQueldar() {
    const std::string text = FileText(work_ / "queldar.pid");
    const pid_t pid = static_cast<pid_t>(std::atoi(text.c_str()));
    // Text without a number gives 0, as when the program never started. Passing 0 on to kill would
    // signal the test's own process group.
    if (pid <= 0) return;
    // The terminal's end hangs its line up, which ends the program; it gets a moment for that.
    const auto deadline = Clock::now() + std::chrono::milliseconds(kEndTimeoutMs / 5);
    while (QueldarRuns(pid) && Clock::now() < deadline) Pause(5);
    if (!QueldarRuns(pid)) return;
    ADD_FAILURE() << "QUELDAR did not end with its terminal";
    kill(pid, SIGKILL);
}

}  // namespace xterm_test
