// Program start-up: the working state, the three work tables, the text screen, the error
// trap, the banner, the cleared tables and their FarAddresses, and the program directory.
#pragma once

namespace queldar {

struct Environment;
struct ConverterState;
class FlowObserver;

// Steps 1 to 5 run before the error trap exists: an error there ends the program with the
// environment's standard text. Returns after step 12; the disk set-up follows.
// Last, the program directory is taken (TakeProgramDirectory).
void RunStartUp(Environment& env, ConverterState& state, FlowObserver& observer);

// Takes the program directory for this process (error 108 when another converter runs in
// it), then gives an encoder left under its runnable name its stored name back.
void TakeProgramDirectory(Environment& env);

}  // namespace queldar
