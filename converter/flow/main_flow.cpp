#include "converter/flow/main_flow.h"

#include "converter/flow/disk_setup.h"
#include "converter/flow/error_handler.h"
#include "converter/flow/file_dialog.h"
#include "converter/flow/start_up.h"
#include "converter/flow/viewer_menu.h"
#include "converter/machine/environment.h"
#include "converter/screen/banner.h"
#include "converter/view/load_picture.h"

namespace queldar {

int MainFlow::Run() {
    observer_.AtFlowPoint(FlowPoint::StartUp);
    FlowPoint point = FlowPoint::DiskSetUp;
    bool ended_by_handler = false;  // an error that ends the program makes its status 1
    try {
        RunStartUp(env_, state_, observer_);
    } catch (const pc::NumberedError& error) {
        if (!env_.program.handler_installed()) return EndWithStandardText(error.number());
        try {
            point = RunErrorHandler(env_, state_, error.number(), error.drive());
        } catch (const pc::NumberedError& again) {
            return EndWithStandardText(again.number());
        }
        ended_by_handler = point == FlowPoint::End;
    }
    while (point != FlowPoint::End) {
        observer_.AtFlowPoint(point);
        try {
            point = RunPoint(point);
        } catch (const pc::NumberedError& error) {
            try {
                point = RunErrorHandler(env_, state_, error.number(), error.drive());
            } catch (const pc::NumberedError& again) {
                // An error inside the handler is not trapped.
                return EndWithStandardText(again.number());
            }
            ended_by_handler = point == FlowPoint::End;
        }
    }
    observer_.AtFlowPoint(FlowPoint::End);
    env_.files.CloseAllFiles();
    return ended_by_handler ? kEndedByErrorStatus : kQuitStatus;
}

FlowPoint MainFlow::RunPoint(FlowPoint point) {
    switch (point) {
        case FlowPoint::DiskSetUp:
            return RunDiskSetUp(env_, state_);
        case FlowPoint::FileDialogStart:
            return RunFileDialog(env_, state_);
        case FlowPoint::Loading:
            LoadPicture(env_, state_);
            return FlowPoint::ViewerMenu;
        case FlowPoint::ViewerMenu:
            return RunViewerMenu(env_, state_);
        case FlowPoint::Quit:
            return QuitPath();
        case FlowPoint::StartUp:
        case FlowPoint::End:
            break;
    }
    return FlowPoint::End;
}

FlowPoint MainFlow::QuitPath() {
    Console& console = env_.console;
    console.ClearScreen();
    console.SetScreenMode(0);
    console.SetTextSize(80, 25);
    console.SetTextView(1, 25);
    ShowBanner(console);
    return FlowPoint::End;
}

int MainFlow::EndWithStandardText(int number) {
    Console& console = env_.console;
    try {
        if (console.CursorColumn() != 1) console.NewLine();
        console.SetColour(7);
        console.PrintLine(StandardErrorText(number));
    } catch (const pc::NumberedError&) {
        // The screen cannot take the text either; the program ends all the same.
    }
    env_.files.CloseAllFiles();
    return kEndedByErrorStatus;
}

}  // namespace queldar
