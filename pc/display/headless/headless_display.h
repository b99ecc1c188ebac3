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

class HeadlessDisplay : public Display {
public:
    // Each string is one key: one code, or 0 and a scan code for an extended key.
    explicit HeadlessDisplay(std::vector<std::string> keys = {});

    void AddKeys(const std::vector<std::string>& keys);
    // Called at every key wait, before a key is given; a test may look or throw to stop.
    void OnKeyWait(std::function<void(Pc&)> hook) { on_key_wait_ = std::move(hook); }

    void WaitForKey(Pc& pc) override;
    void Finish(Pc& /*pc*/) override {}

    int key_waits() const { return key_waits_; }

private:
    std::deque<std::string> keys_;
    std::function<void(Pc&)> on_key_wait_;
    int key_waits_ = 0;
};

// Text rows of the PC's screen as plain strings (code page 437 bytes), 1-based row.
std::string ScreenRow(const Pc& pc, int row);
// The foreground colour number of a cell (0 .. 15, +16 when blinking), 1-based.
int CellColour(const Pc& pc, int row, int column);

}  // namespace pc
