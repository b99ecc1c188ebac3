#include "converter/flow/error_handler.h"

#include "converter/machine/environment.h"
#include "converter/machine/numbers.h"
#include "converter/screen/text_screen.h"
#include "converter/state.h"

namespace queldar {

std::string ErrorMessage(int number, int32_t section, const ConverterState& state) {
    switch (number) {
        case 5:
            return "Your VIDEO card does not support this mode.";
        case 7:
            return "Insufficient memory.  Remove TSRs.";
        case 51:
            return "Hardware Problem !";
        case 53:
        case 76:
            return "File(s) Not Found !";
        case 57:
            return "Device I/O Problem !";
        case 61:
            return "Disk Full !";
        case 68:
            return "Disk Failure !";
        case 71:
            return "Drive " + state.DataDriveLetter + " is not ready.";
        case 72:
            return "Defective diskette or Drive " + state.DataDriveLetter + "!";
        case 100:
            return "DATA DISK has" + NumberText(state.MeasuredFreeSpace) +
                   " free bytes.  184320 required.";
        case 101:
            return "PROGRAM DISK has" + NumberText(state.MeasuredFreeSpace) +
                   " free bytes.  184320 required.";
        case 102:
            return "PROGRAM DISK file ZANDOKD.OVL is missing.";
        case 104:
            return "HARD DISK has" + NumberText(state.MeasuredFreeSpace) +
                   " free bytes.  368640 required.";
        case 105:
            return "ZANDOKH.OVL is missing.";
        case 109:
            return "COMMAND.COM must be in Drive A.";
        default:
            return "Please report unknown error:" + NumberText(int32_t{number}) + " at Module " +
                   NumberText(section);
    }
}

FlowPoint ResumePointAfter(int number) {
    if (number == 5) return FlowPoint::ViewerMenu;
    if (number == 53 || number == 76) return FlowPoint::FileDialogStart;
    return FlowPoint::End;
}

FlowPoint RunErrorHandler(Environment& env, ConverterState& state, int number) {
    env.program.EnterHandler(number, state.Section);
    Console& console = env.console;
    console.ClearScreen();
    console.Beep();
    const std::string message =
        ErrorMessage(env.program.ErrorNumber(), env.program.ErrorSection(), state);
    PrintCentred(console, message, 12, kYellow);
    PrintCentred(console, "Press any key to continue.", 15, kBrightWhite);
    console.ReadKey();
    const FlowPoint next = ResumePointAfter(env.program.ErrorNumber());
    env.program.LeaveHandler();
    return next;
}

}  // namespace queldar
