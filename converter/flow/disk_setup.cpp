#include "converter/flow/disk_setup.h"

#include <string>

#include "converter/machine/environment.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/numbers.h"
#include "converter/screen/text_screen.h"
#include "converter/state.h"

namespace queldar {
namespace {

bool FileIsThere(Environment& env, const std::string& name) {
    int16_t flag = 0;
    env.routines.FileExists(name + '\0', flag);
    return flag != 0;
}

FlowPoint HardDiskChecks(Environment& env, ConverterState& state) {
    state.DiskMode = 0;
    std::string letter = " ";
    env.routines.CurrentDriveLetter(letter);
    if (MeasureFreeSpace(env, state, letter) < kHardDiskMinimumBytes) RaiseError(kHardDiskTooSmall);
    if (!FileIsThere(env, "zandokh.ovl")) RaiseError(kHardDiskEncoderMissing);
    return FlowPoint::FileDialogStart;
}

FlowPoint DualFloppyChecks(Environment& env, ConverterState& state) {
    state.DiskMode = 1;
    PrintCentred(env.console, "DATA DISK must be in Drive B", 12, kYellow);
    PrintCentred(env.console, "Keep PROGRAM DISK in Drive A", 13, kYellow);
    PrintCentred(env.console, "Press any key to continue. ", 15, kBrightWhite);
    env.console.ReadKey();
    if (MeasureFreeSpace(env, state, "B") < kFloppyMinimumBytes) RaiseError(kDataDiskTooSmall);
    if (MeasureFreeSpace(env, state, "A") < kFloppyMinimumBytes) RaiseError(kProgramDiskTooSmall);
    if (!FileIsThere(env, "a:zandokd.ovl")) RaiseError(kFloppyEncoderMissing);
    if (!FileIsThere(env, "a:command.com")) RaiseError(kCommandProcessorMissing);
    return FlowPoint::FileDialogStart;
}

}  // namespace

float MeasureFreeSpace(Environment& env, ConverterState& state, const std::string& letter) {
    state.DataDriveLetter = letter;
    int16_t sectors = 0, clusters = 0, sector_bytes = 0;
    env.routines.DriveFreeSpace(letter, sectors, clusters, sector_bytes);
    float sectors_value = 0, clusters_value = 0, sector_bytes_value = 0;
    WordToReal(sectors, sectors_value);
    WordToReal(clusters, clusters_value);
    WordToReal(sector_bytes, sector_bytes_value);
    state.MeasuredFreeSpace = sectors_value * clusters_value * sector_bytes_value;
    return state.MeasuredFreeSpace;
}

FlowPoint RunDiskSetUp(Environment& env, ConverterState& state) {
    Console& console = env.console;
    PrintCentred(console, "Press any key to continue.", 23, kLightGreen);
    console.ReadKey();
    console.ClearScreen();
    for (;;) {
        PrintCentred(console, "[H]ard Disk or [D]ual Floppy", 12, kBrightWhite);
        TakeKeyAnswer(console, state);
        if (state.KeyAnswer == "H") return HardDiskChecks(env, state);
        if (state.KeyAnswer == "D") return DualFloppyChecks(env, state);
        console.Beep();
    }
}

}  // namespace queldar
