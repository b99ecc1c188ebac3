// The large libraries of the displays are loaded only by the runs that use them, as the
// dynamic loader itself reports (LD_DEBUG), and a display that cannot start says why.
#include <gtest/gtest.h>

#include <string>

#include "support/program_directory.h"

namespace {

using test_support::DisplayModules;
using test_support::ProgramDirectory;

// The loader's report of every library it opens, the display's modules among them.
std::map<std::string, std::string> ReportLoads(std::map<std::string, std::string> settings) {
    settings["LD_DEBUG"] = "files";
    return settings;
}

bool Loaded(const std::string& loader_report, const std::string& library) {
    return loader_report.find("file=" + library) != std::string::npos ||
           loader_report.find("/" + library) != std::string::npos;
}

TEST(DisplayModules, ScriptedRunsLoadNeitherThePictureEncoderNorTheWindow) {
    const ProgramDirectory program(DisplayModules::With);
    for (const char* display : {"scripted", "none"}) {
        const auto result = program.Run("", ReportLoads({{"PC_DISPLAY", display}}));
        EXPECT_EQ(result.status, 2) << display;  // the input ends at the first key wait
        ASSERT_TRUE(Loaded(result.err, "libc.so.6")) << "no loader report: " << result.err;
        for (const char* library :
             {"libchafa", "libglib-2.0", "libSDL2", "queldar-pictures.so", "queldar-window.so"})
            EXPECT_FALSE(Loaded(result.err, library)) << display << " loaded " << library;
    }
}

TEST(DisplayModules, AWindowWithoutItsModuleIsAClearError) {
    const ProgramDirectory program(DisplayModules::Without);
    const auto result = program.Run("", {{"PC_DISPLAY", "window"}, {"DISPLAY", ":0"}});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("queldar-window.so is missing"), std::string::npos) << result.err;
}

TEST(DisplayModules, AWindowWithoutAGraphicalDisplayIsAClearErrorAndLoadsNoPictureEncoder) {
    const ProgramDirectory program(DisplayModules::With);
    // A display that no X server serves.
    const auto result =
        program.Run("", ReportLoads({{"PC_DISPLAY", "window"},
                                     {"DISPLAY", "unix:" + (program / "no-server").string()},
                                     {"WAYLAND_DISPLAY", ""},
                                     {"SDL_VIDEODRIVER", "x11"}}));
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(
        result.err.find(
            "queldar: the window display cannot start: SDL cannot open a window on DISPLAY=unix:"),
        std::string::npos)
        << result.err;
    EXPECT_TRUE(Loaded(result.err, "queldar-window.so"));
    EXPECT_FALSE(Loaded(result.err, "libchafa"));

    const auto unset =
        program.Run("", {{"PC_DISPLAY", "window"}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_EQ(unset.status, 2);
    EXPECT_NE(unset.err.find("neither DISPLAY nor WAYLAND_DISPLAY"), std::string::npos)
        << unset.err;
}

}  // namespace
