#include "converter/flow/viewer_menu.h"

#include <string>

#include "converter/gif/gif_writer.h"
#include "converter/machine/environment.h"
#include "converter/picture/palettes.h"
#include "converter/screen/banner.h"
#include "converter/screen/text_screen.h"
#include "converter/state.h"
#include "converter/view/memory_image_export.h"
#include "converter/view/palette_programming.h"
#include "converter/view/renderers.h"

namespace queldar {
namespace {

constexpr char kEnter = 13;
constexpr char kEsc = 27;

enum class GreyView { Vga, Xvga, Mcga };

// The view's screen and the part of it that is saved, from its top left.
void SaveGif(Environment& env, ConverterState& state, View view) {
    SaveViewAsGif(env, {state.GifName, state.PaletteTable, state.FileDataBuffer, SavedAreaOf(view),
                        state.DiskMode});
}

// Waits in a view for Enter or Esc; every other key beeps.
std::string TakeEnterOrEsc(Environment& env, ConverterState& state) {
    for (;;) {
        state.KeyAnswer = env.console.ReadKey();
        if (state.KeyAnswer == std::string(1, kEsc) || state.KeyAnswer == std::string(1, kEnter))
            return state.KeyAnswer;
        env.console.Beep();
    }
}

void RunGreyView(Environment& env, ConverterState& state, GreyView view) {
    const bool mcga = view == GreyView::Mcga;
    env.console.SetScreenMode(mcga ? 13 : 12);
    const int greys = mcga ? 13 : 5;
    const float step = mcga ? kThirteenGreyStep : kFiveGreyStep;
    for (int16_t i = 0; i < greys; ++i) {
        const int16_t level = RampLevel(step, i);
        env.routines.SetDacColour(i, level, level, level);
    }
    switch (view) {
        case GreyView::Vga:
            DrawVgaView(env.pc, state.PictureBitmap);
            break;
        case GreyView::Xvga:
            DrawXvgaView(env.pc, state.PictureBitmap);
            break;
        case GreyView::Mcga:
            DrawMcgaView(env.pc, state.PictureBitmap);
            break;
    }
    const bool enter = TakeEnterOrEsc(env, state) == std::string(1, kEnter);
    if (mcga && !enter) return;
    CapturePalette(env.routines, env.pc.memory, state);
    if (!enter) return;
    switch (view) {
        case GreyView::Vga:
            SaveGif(env, state, View::Vga);
            break;
        case GreyView::Xvga:
            SaveGif(env, state, View::Xvga);
            break;
        case GreyView::Mcga:
            if (state.BldOption == 1) {
                ExportMemoryImages(env, state);
            } else {
                SaveGif(env, state, View::Mcga);
            }
            break;
    }
}

void RunEgaView(Environment& env, ConverterState& state) {
    env.console.SetScreenMode(9);
    ApplyEgaPalette(env.graphics, env.pc.memory, state, 0);
    DrawEgaView(env.pc, state.PictureBitmap);
    for (;;) {
        state.KeyAnswer = env.console.ReadKey();
        const std::string& key = state.KeyAnswer;
        if (key.size() == 1 && key[0] >= '1' && key[0] <= '9') {
            ApplyEgaPalette(env.graphics, env.pc.memory, state,
                            key[0] - '0');  // the picture stays as drawn
        } else if (key == std::string(1, kEnter)) {
            SaveGif(env, state, View::Ega);
            return;
        } else if (key == std::string(1, kEsc)) {
            return;
        } else {
            env.console.Beep();
        }
    }
}

void ShowMenu(Environment& env) {
    Console& console = env.console;
    console.ClearScreen();
    console.SetScreenMode(0);
    console.SetTextSize(80, 0);
    console.SetTextView(1, 25);
    ShowBanner(console);
    console.SetTextView(6, 25);
    PrintCentred(console, "[V]GA     288x360x5  greys ", 8, kBrightWhite);
    PrintCentred(console, "[X]VGA    384x480x5  greys ", 9, kBrightWhite);
    PrintCentred(console, "[M]CGA    192x200x13 greys ", 10, kBrightWhite);
    PrintCentred(console, "[E]GA     384x350x5  colors", 12, kBrightWhite);
    PrintCentred(console, "[C]ONVERT ANOTHER MAC pic  ", 14, kBrightWhite);
    PrintCentred(console, "[Q]uit                     ", 15, kBrightWhite);
    PrintCentred(console, "After viewing, <return> to save picture.", 17, kYellow);
    PrintCentred(console, "<Esc> returns to this menu.", 18, kYellow);
    PrintCentred(console, "In EGA, [1-9] changes palette.", 19, kYellow);
}

}  // namespace

FlowPoint RunViewerMenu(Environment& env, ConverterState& state) {
    ShowMenu(env);
    TakeKeyAnswer(env.console, state);
    const std::string& key = state.KeyAnswer;
    if (key == "X") {
        RunGreyView(env, state, GreyView::Xvga);
    } else if (key == "V") {
        RunGreyView(env, state, GreyView::Vga);
    } else if (key == "E") {
        RunEgaView(env, state);
    } else if (key == "M") {
        RunGreyView(env, state, GreyView::Mcga);
    } else if (key == "Q") {
        return FlowPoint::Quit;
    } else if (key == "C") {
        return FlowPoint::FileDialogStart;
    } else {
        env.console.Beep();
    }
    return FlowPoint::ViewerMenu;
}

}  // namespace queldar
