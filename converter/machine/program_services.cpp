#include "converter/machine/program_services.h"

#include "pc/pc.h"

namespace queldar {

void RaiseError(int number) {
    if (number < 1 || number > 255) number = 5;
    throw pc::NumberedError(number);
}

WordTable ProgramServices::ReserveWordTable(int upper_index) {
    if (upper_index < 0) RaiseError(5);
    const uint32_t bytes = (static_cast<uint32_t>(upper_index) + 1) * 2;
    if (bytes > 0xFFFF0) RaiseError(7);
    uint16_t segment = 0;
    if (pc_.dos_memory.Allocate(pc::DosMemory::ParagraphsFor(bytes), segment) != 0) RaiseError(7);
    for (uint32_t i = 0; i < bytes; ++i)
        pc_.memory.WriteLinear(pc::LinearAddress(segment, 0) + i, 0);
    return {segment, upper_index};
}

void ProgramServices::WriteWord(const WordTable& table, int index, int16_t value) {
    if (index < 0 || index > table.upper_index) RaiseError(9);
    const uint32_t at = pc::LinearAddress(table.segment, 0) + static_cast<uint32_t>(index) * 2;
    const auto bits = static_cast<uint16_t>(value);
    pc_.memory.WriteLinear(at, static_cast<uint8_t>(bits & 0xFF));
    pc_.memory.WriteLinear(at + 1, static_cast<uint8_t>(bits >> 8));
}

void ProgramServices::EnterHandler(int number, int32_t section) {
    handler_running_ = true;
    error_number_ = number;
    error_section_ = section;
}

void ProgramServices::LeaveHandler() {
    handler_running_ = false;
    error_number_ = 0;
    error_section_ = 0;
}

const char* StandardErrorText(int number) {
    switch (number) {
        case 5:
            return "Illegal function call";
        case 7:
            return "Out of memory";
        case 9:
            return "Subscript out of range";
        case 11:
            return "Division by zero";
        case 25:
            return "Device fault";
        case 51:
            return "Internal error";
        case 53:
            return "File not found";
        case 57:
            return "Device I/O error";
        case 61:
            return "Disk full";
        case 64:
            return "Bad file name";
        case 68:
            return "Device unavailable";
        case 70:
            return "Permission denied";
        case 71:
            return "Disk not ready";
        case 72:
            return "Disk-media error";
        case 75:
            return "Path/File access error";
        case 76:
            return "Path not found";
        default:
            return "Unprintable error";
    }
}

}  // namespace queldar
