// The display of tests: keys from a list, and the screen open to inspection. A list that runs
// out ends the program like the end of input.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "pc/display/display.h"

namespace pc {

struct Pc;

class HeadlessDisplay : public Display {
public:
    // Each string is one key: one code, or 0 and a scan code for an extended key. The hooks
    // get `inspected`, the PC under test, to look at.
    explicit HeadlessDisplay(Pc* inspected = nullptr, std::vector<std::string> keys = {});

    void AddKeys(const std::vector<std::string>& keys);
    // Called at every key wait, before a key is given; a test may look or throw to stop.
    void OnKeyWait(std::function<void(Pc&)> hook) { on_key_wait_ = std::move(hook); }

    void Present(const Frame& /*frame*/) override {}
    void ReadKeys(KeySink& keys) override;
    void Finish(const Frame& /*frame*/) override {}

    int key_waits() const { return key_waits_; }

private:
    Pc* inspected_;
    std::deque<std::string> keys_;
    std::function<void(Pc&)> on_key_wait_;
    int key_waits_ = 0;
};

// Text rows of the PC's screen as plain strings (code page 437 bytes), 1-based row.
std::string ScreenRow(const Pc& pc, int row);
// The foreground colour number of a cell (0 .. 15, +16 when blinking), 1-based.
int CellColour(const Pc& pc, int row, int column);

}  // namespace pc
