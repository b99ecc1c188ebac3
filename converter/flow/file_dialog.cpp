#include "converter/flow/file_dialog.h"

#include <string>

#include "converter/machine/environment.h"
#include "converter/machine/numbers.h"
#include "converter/screen/text_screen.h"
#include "converter/state.h"

namespace queldar {
namespace {

constexpr size_t kLongestGifName = 12;
constexpr size_t kLongestBaseName = 8;
// The prompts of the names screen all start here and are 30 characters long.
constexpr int kNamesColumn = 17;

bool Exists(Environment& env, const std::string& name) {
    int16_t flag = 0;
    env.routines.FileExists(name + '\0', flag);
    return flag != 0;
}

// Output names must be free: no file, directory, FIFO or link of that name, dangling or not.
bool InUse(Environment& env, const std::string& name) {
    int16_t flag = 0;
    env.routines.NameInUse(name + '\0', flag);
    return flag != 0;
}

bool EndsInPathSeparator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// Returns false when the user asked for a new directory.
bool AskForPath(Environment& env, ConverterState& state) {
    Console& console = env.console;
    for (;;) {
        console.MoveCursor(10, 15);
        console.SetColour(kYellow);
        state.PicPath = console.ReadField("PATH:");
        if (EndsInPathSeparator(state.PicPath)) break;
        console.Beep();
    }
    console.ClearScreen();
    console.MoveCursor(7, 1);
    console.SetColour(kGreen);
    env.files.ListFiles(state.PicPath + "*.mac");
    console.MoveCursor(console.CursorRow() - 1, 1);
    console.SetColour(kBrightWhite);
    console.PrintLine("[N]ew Directory [C]ontinue");
    console.MoveCursor(7, 1);
    console.PrintLine(Blanks(30));
    console.MoveCursor(7, 1);
    console.PrintLine("SELECTED PATH:" + state.PicPath);
    TakeKeyAnswer(console, state);
    return state.KeyAnswer != "N";
}

void AskForPictureName(Environment& env, ConverterState& state) {
    Console& console = env.console;
    for (;;) {
        console.SetColour(kBrightWhite);
        console.MoveCursor(9, kNamesColumn);
        console.PrintLine("SELECTED .MAC PICS DIRECTORY: " + state.PicPath);
        console.SetColour(kYellow);
        console.MoveCursor(10, kNamesColumn);
        const std::string answer = console.ReadLine("MAC pic (w/ .MAC extension) : ");
        if (UpperCase(RightPart(answer, 4)) != ".MAC") {
            console.Beep();
            continue;
        }
        state.MacPicName = state.PicPath + answer;
        if (Exists(env, state.MacPicName)) return;
        console.Beep();
    }
}

void AskForGifName(Environment& env, ConverterState& state) {
    Console& console = env.console;
    for (;;) {
        console.SetColour(kYellow);
        console.MoveCursor(11, kNamesColumn);
        state.GifName = console.ReadLine("OUTPUT  (w/ .GIF extension) : ");
        const std::string& name = state.GifName;
        // On two floppies the GIF goes to the data disk, so that is where it must not exist.
        const std::string where = state.DiskMode == 1 ? "b:" + name : name;
        const bool refused = name.size() > kLongestGifName || HoldsRefusedNameCharacter(name) ||
                             UpperCase(RightPart(name, 4)) != ".GIF" || InUse(env, where);
        if (!refused) return;
        console.Beep();
    }
}

void AskForMemoryImageName(Environment& env, ConverterState& state) {
    Console& console = env.console;
    for (;;) {
        console.SetColour(kYellow);
        console.MoveCursor(16, kNamesColumn);
        state.BldName = console.ReadLine("OUTPUT  (without extension) : ");
        const std::string& name = state.BldName;
        const bool refused = name.size() > kLongestBaseName || HoldsRefusedNameCharacter(name) ||
                             InUse(env, name + ".BLD") || InUse(env, name + ".PLT");
        if (!refused) return;  // an empty name, or one with a dot, passes
        console.Beep();
    }
}

}  // namespace

bool HoldsRefusedNameCharacter(std::string_view name) {
    for (char c : name) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || c == '\\' || c == '/' || c == ':' || c == '"' || c == '*' || c == '?')
            return true;
    }
    return false;
}

FlowPoint RunFileDialog(Environment& env, ConverterState& state) {
    Console& console = env.console;
    state.Section = 0;
    console.ClearScreen();
    PrintCentred(console, "Set PATH and VIEW directory of .MAC pics ? [Y/n]", 8, kGreen);
    TakeKeyAnswer(console, state);
    if (state.KeyAnswer == "Y" && !AskForPath(env, state)) return FlowPoint::FileDialogStart;

    console.ClearScreen();
    PrintCentred(console, "Please specify INPUT and OUTPUT filenames now.", 7, kGreen);
    AskForPictureName(env, state);
    AskForGifName(env, state);
    PrintCentred(console, "VGA/MCGA users can Bsave 320x200 pics as .BLD & .PLT file.", 13, kGreen);
    PrintCentred(console, "Do you want this option ? [Y/n]", 14, kBrightWhite);
    TakeKeyAnswer(console, state);
    state.BldOption = state.KeyAnswer == "Y" ? 1 : 0;
    if (state.BldOption == 1) AskForMemoryImageName(env, state);
    PrintCentred(console, "Are you sure [Y/n]", 18, kBrightWhite);
    TakeKeyAnswer(console, state);
    if (state.KeyAnswer == "Y") return FlowPoint::Loading;
    console.Beep();
    return FlowPoint::FileDialogStart;
}

}  // namespace queldar
