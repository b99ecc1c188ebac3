#include "encoder/code_table.h"

namespace encoder {

uint16_t CodeTable::ReadWord(uint16_t offset) const {
    const uint16_t low = memory_.Read(segment_, offset);
    const uint16_t high = memory_.Read(segment_, static_cast<uint16_t>(offset + 1));
    return static_cast<uint16_t>(low | (high << 8));
}

void CodeTable::WriteWord(uint16_t offset, uint16_t value) {
    memory_.Write(segment_, offset, static_cast<uint8_t>(value & 0xFF));
    memory_.Write(segment_, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
}

void CodeTable::Reset() {
    // The 80 bytes of the root entries all become 0xFF: no child, no sibling, byte 0xFF.
    for (uint16_t offset = 0; offset < kRootCodes * kEntryBytes; ++offset)
        memory_.Write(segment_, offset, 0xFF);
}

CodeTable::Search CodeTable::FindChild(uint16_t parent, uint8_t byte) const {
    Search search;
    uint16_t child = ReadWord(Offset(parent, kFirstChild));
    while (child != kNone) {
        if (memory_.Read(segment_, Offset(child, kByte)) == byte) {
            search.match = child;
            return search;
        }
        search.last_child = child;
        child = ReadWord(Offset(child, kNextSibling));
    }
    return search;
}

void CodeTable::AddChild(uint16_t parent, uint16_t last_child, uint16_t code, uint8_t byte) {
    WriteWord(Offset(code, kFirstChild), kNone);
    WriteWord(Offset(code, kNextSibling), kNone);
    memory_.Write(segment_, Offset(code, kByte), byte);
    if (last_child == kNone) {
        WriteWord(Offset(parent, kFirstChild), code);
        return;
    }
    WriteWord(Offset(last_child, kNextSibling), code);
}

}  // namespace encoder
