// The named points of the main flow at which its steps continue, and the observer through
// which a test can watch (or stop) the program after any start-up step or at any point.
#pragma once

namespace queldar {

enum class FlowPoint { StartUp, DiskSetUp, FileDialogStart, Loading, ViewerMenu, Quit, End };

class FlowObserver {
public:
    virtual ~FlowObserver() = default;
    virtual void AfterStartUpStep(int /*step*/) {}
    virtual void AtFlowPoint(FlowPoint /*point*/) {}
};

}  // namespace queldar
