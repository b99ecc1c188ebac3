// QUELDAR's interactive program with every display, the terminal's pictures and the window
// among them, whose modules it loads when a run uses them. `queldar` hands such runs over to it.

#include "converter/interactive/interactive_run.h"
#include "pc/display/factory/display_factory.h"

int main() {
    return queldar::RunInteractiveProgram(pc::MakeDisplayFromEnvironment);
}
