// The program services: the word tables outside the data area, the program state reset, the
// error trap with its number and section, and the end of the program.
#pragma once

#include <cstdint>
#include <functional>

#include "pc/errors.h"

namespace pc {
struct Pc;
}

namespace queldar {

// A table's first usable byte (its word 1), as segment:offset.
struct FarAddress {
    int16_t segment = 0;
    int16_t offset = 0;
    friend bool operator==(const FarAddress&, const FarAddress&) = default;
};

// The linear address that a FarAddress names (both words read as unsigned).
constexpr uint32_t LinearOf(const FarAddress& address) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(address.segment)) << 4) +
           static_cast<uint16_t>(address.offset);
}

// A table of 16-bit words reserved outside the program's data area.
struct WordTable {
    uint16_t segment = 0;  // the table's word 0 is at segment:0000
    int upper_index = -1;
};

// Raises a numbered error at once: 1 .. 255 unchanged, anything else as 5.
[[noreturn]] void RaiseError(int number);

class ProgramServices {
public:
    explicit ProgramServices(pc::Pc& pc) : pc_(pc) {}

    WordTable ReserveWordTable(int upper_index);  // error 7 when memory does not suffice
    void WriteWord(const WordTable& table, int index, int16_t value);
    // Every word of the table set to 0, as WriteWord(table, i, 0) for each index would.
    void ZeroWords(const WordTable& table);

    void InstallErrorHandler() { handler_installed_ = true; }
    bool handler_installed() const { return handler_installed_; }
    // The handler is running for `number` raised in `section`.
    void EnterHandler(int number, int32_t section);
    void LeaveHandler();  // ResumeAt: the error state is cleared
    bool handler_running() const { return handler_running_; }
    int ErrorNumber() const { return error_number_; }
    int32_t ErrorSection() const { return error_section_; }

private:
    pc::Pc& pc_;
    bool handler_installed_ = false;
    bool handler_running_ = false;
    int error_number_ = 0;
    int32_t error_section_ = 0;
};

// The environment's standard text for a numbered error that no handler traps.
const char* StandardErrorText(int number);

}  // namespace queldar
