// The converter's main flow: start-up, the disk set-up once, then the cycle of file dialog,
// loading and viewer menu until the user quits or an error ends the program. Every numbered
// error after start-up step 6 goes to the error handler, which names the point to resume at.
#pragma once

#include "converter/flow/flow_point.h"
#include "converter/state.h"

namespace queldar {

struct Environment;

class MainFlow {
public:
    MainFlow(Environment& env, FlowObserver& observer) : env_(env), observer_(observer) {}

    // The exit statuses of a run that ends here: quitting, or an error that ended the program
    // (after the handler's message, or with the standard text when no handler could take it).
    static constexpr int kQuitStatus = 0;
    static constexpr int kEndedByErrorStatus = 1;

    // Runs the program to its end; returns its exit status.
    int Run();

    ConverterState& state() { return state_; }

private:
    FlowPoint RunPoint(FlowPoint point);
    FlowPoint QuitPath();
    int EndWithStandardText(int number);

    Environment& env_;
    FlowObserver& observer_;
    ConverterState state_;
};

}  // namespace queldar
