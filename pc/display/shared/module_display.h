// The display that a module hands the program. The program carries a C++ runtime of its own,
// linked in, and a module has the system's: an exception must never pass from one to the
// other, so none of these calls throws, and ReadKeys says with its result what a display in
// the program says with BreakRequested.
#pragma once

#include <cstddef>

namespace pc {

struct Frame;
class KeySink;

class ModuleDisplay {
public:
    virtual ~ModuleDisplay() = default;
    virtual void Present(const Frame& frame) noexcept = 0;
    // Pushes at least one key code and returns true, or returns false when the user asked the
    // program to stop (Ctrl-C, Ctrl+Break, the window closed).
    virtual bool ReadKeys(KeySink& keys) noexcept = 0;
    virtual void Finish(const Frame& frame) noexcept = 0;
};

// The longest reason a module gives for not starting, its final NUL included.
constexpr size_t kModuleProblemSize = 512;

}  // namespace pc
