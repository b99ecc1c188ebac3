// A frontend that shows the PC's screen and feeds its keyboard. The PC calls it whenever the
// program waits for a key and once more when the program ends; a frontend reads the PC's
// state and pushes keys, nothing else.
#pragma once

namespace pc {

struct Pc;

class Display {
public:
    virtual ~Display() = default;
    // The program waits for a key and the queue is empty: show the screen and push at least
    // one key code. Throws EndOfInput when no key will ever come, BreakRequested on Ctrl-C.
    virtual void WaitForKey(Pc& pc) = 0;
    // Output of a command that ran while the program waited for it (already in the cells).
    virtual void Refresh(Pc& /*pc*/) {}
    // The program ends: show the screen a last time and leave the device as a user expects.
    virtual void Finish(Pc& pc) = 0;
};

}  // namespace pc
