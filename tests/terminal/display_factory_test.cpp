// PC_DISPLAY chooses the display; unset, standard input decides.
#include "pc/display/factory/display_factory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "pc/display/scripted/scripted_display.h"

namespace pc {
namespace {

// Standard input from /dev/null (never the terminal the tests may run in) and PC_DISPLAY as
// given, both put back afterwards.
class DisplayFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        saved_stdin_ = dup(STDIN_FILENO);
        const int null = open("/dev/null", O_RDONLY);
        ASSERT_GE(null, 0);
        dup2(null, STDIN_FILENO);
        close(null);
        if (const char* value = std::getenv("PC_DISPLAY")) saved_setting_ = value;
    }
    void TearDown() override {
        dup2(saved_stdin_, STDIN_FILENO);
        close(saved_stdin_);
        if (saved_setting_) {
            setenv("PC_DISPLAY", saved_setting_->c_str(), 1);
        } else {
            unsetenv("PC_DISPLAY");
        }
    }
    std::unique_ptr<Display> Make(const char* setting) {
        if (setting) {
            setenv("PC_DISPLAY", setting, 1);
        } else {
            unsetenv("PC_DISPLAY");
        }
        problem_.clear();
        return MakeDisplayFromEnvironment(problem_);
    }
    static std::optional<TranscriptMode> TranscriptOf(const std::unique_ptr<Display>& display) {
        const auto* scripted = dynamic_cast<const ScriptedDisplay*>(display.get());
        if (!scripted) return std::nullopt;
        return scripted->transcript();
    }

    std::string problem_;
    int saved_stdin_ = -1;
    std::optional<std::string> saved_setting_;
};

TEST_F(DisplayFactoryTest, UnsetItIsScriptedWhenStandardInputIsNoTerminal) {
    EXPECT_EQ(TranscriptOf(Make(nullptr)), TranscriptMode::On);
    EXPECT_EQ(TranscriptOf(Make("")), TranscriptMode::On);
}

TEST_F(DisplayFactoryTest, ScriptedAndNoneDifferOnlyInTheTranscript) {
    EXPECT_EQ(TranscriptOf(Make("scripted")), TranscriptMode::On);
    EXPECT_EQ(TranscriptOf(Make("none")), TranscriptMode::Off);
}

TEST_F(DisplayFactoryTest, TheTerminalDisplayWithoutATerminalIsRefusedWithAReason) {
    EXPECT_EQ(Make("terminal"), nullptr);
    EXPECT_NE(problem_.find("not a terminal"), std::string::npos) << problem_;
}

TEST_F(DisplayFactoryTest, TheWindowWithoutAGraphicalDisplayIsRefusedNamingWhatIsMissing) {
    std::optional<std::string> saved[2];
    const char* names[2] = {"DISPLAY", "WAYLAND_DISPLAY"};
    for (int i = 0; i < 2; ++i) {
        if (const char* value = std::getenv(names[i])) saved[i] = value;
        unsetenv(names[i]);
    }
    EXPECT_EQ(Make("window"), nullptr);
    for (int i = 0; i < 2; ++i)
        if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
    EXPECT_NE(problem_.find("neither DISPLAY nor WAYLAND_DISPLAY"), std::string::npos) << problem_;
}

TEST_F(DisplayFactoryTest, AnUnknownNameIsRefusedWithTheChoices) {
    EXPECT_EQ(Make("vga"), nullptr);
    EXPECT_EQ(problem_, "PC_DISPLAY=vga is not a display; use terminal, scripted, window or none");
}

}  // namespace
}  // namespace pc
