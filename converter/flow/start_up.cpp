#include "converter/flow/start_up.h"

#include "converter/flow/flow_point.h"
#include "converter/gif/work_files.h"
#include "converter/machine/environment.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/numbers.h"
#include "converter/screen/banner.h"
#include "converter/screen/text_screen.h"
#include "converter/state.h"

namespace queldar {
namespace {

constexpr int kTableUpperIndex = 26000;  // 26,001 words: 52,002 bytes
constexpr int kPaletteUpperIndex = 388;  // 389 words: 778 bytes

// The table's word 1, folded so that the offset is below 16.
FarAddress WordOneAddress(const WordTable& table) {
    FarAddress address{static_cast<int16_t>(table.segment), 2};
    NormaliseFarAddress(address.segment, address.offset);
    return address;
}

}  // namespace

void RunStartUp(Environment& env, ConverterState& state, FlowObserver& observer) {
    Console& console = env.console;
    ProgramServices& program = env.program;

    state = ConverterState{};  // ResetProgramState: every variable 0 or empty
    observer.AfterStartUpStep(1);
    console.ClearScreen();
    observer.AfterStartUpStep(2);
    state.picture_bitmap_table = program.ReserveWordTable(kTableUpperIndex);
    state.file_data_table = program.ReserveWordTable(kTableUpperIndex);
    state.palette_table = program.ReserveWordTable(kPaletteUpperIndex);
    observer.AfterStartUpStep(3);
    console.SetScreenMode(0);
    console.SetTextSize(80, 25);
    observer.AfterStartUpStep(4);
    console.SetTextView(1, 25);
    console.ClearScreen();
    observer.AfterStartUpStep(5);
    program.InstallErrorHandler();
    observer.AfterStartUpStep(6);
    ShowBanner(console);
    observer.AfterStartUpStep(7);
    console.SetTextView(6, 25);
    observer.AfterStartUpStep(8);
    PrintCentred(console, "  Initializing ...", 23, kLightGreenBlinking);
    observer.AfterStartUpStep(9);
    console.SetTextView(6, 25);
    observer.AfterStartUpStep(10);
    program.ZeroWords(state.picture_bitmap_table);
    program.ZeroWords(state.file_data_table);
    program.ZeroWords(state.palette_table);
    observer.AfterStartUpStep(11);
    state.PictureBitmap = WordOneAddress(state.picture_bitmap_table);
    state.FileDataBuffer = WordOneAddress(state.file_data_table);
    state.PaletteTable = WordOneAddress(state.palette_table);
    observer.AfterStartUpStep(12);
    TakeProgramDirectory(env);
}

void TakeProgramDirectory(Environment& env) {
    if (!env.directory_lock.Take(env.dos.HostCurrentDirectory())) RaiseError(kDirectoryInUse);
    // A save that never ended (the power went, the process was killed) may have left an
    // encoder under its runnable name.
    for (const char* encoder : {"zandokh", "zandokd"}) RestoreStoredName(env.routines, encoder);
}

}  // namespace queldar
