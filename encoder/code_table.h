// The LZW dictionary, `CodeTable`: 4096 entries of 5 bytes in one 20,480-byte block of the
// PC's memory. An entry stands for the string of its parent followed by its own byte; the
// children of an entry form a singly linked list in order of creation (first child, then
// next-sibling links). Entry layout: first child (16 bits), next sibling (16 bits), byte.
#pragma once

#include <cstdint>

#include "pc/memory.h"

namespace encoder {

class CodeTable {
public:
    static constexpr uint16_t kEntries = 4096;
    static constexpr uint16_t kEntryBytes = 5;
    static constexpr uint16_t kBlockBytes = kEntries * kEntryBytes;  // 20,480
    static constexpr uint16_t kRootCodes = 16;                       // the one-byte strings
    static constexpr uint16_t kNone = 0xFFFF;                        // no child, no sibling

    // The table lives at `segment`:0000, a block of at least kBlockBytes.
    CodeTable(pc::Memory& memory, uint16_t segment) : memory_(memory), segment_(segment) {}

    // Entries 0 .. 15 lose their children. Entries 18 and up are left as they are: each is
    // written whole when it is made, and old ones can no longer be reached.
    void Reset();

    struct Search {
        uint16_t match = kNone;       // the child with the byte looked for, or kNone
        uint16_t last_child = kNone;  // the last child visited (the list's end when no match)
    };
    // Walks the children of `parent` for one whose byte is `byte`: at most 16 comparisons,
    // since a string has no more than 16 one-byte extensions.
    Search FindChild(uint16_t parent, uint8_t byte) const;

    // Makes entry `code` (no child, no sibling, `byte`) and appends it to the children of
    // `parent`, whose last child `last_child` is as FindChild found it.
    void AddChild(uint16_t parent, uint16_t last_child, uint16_t code, uint8_t byte);

private:
    static constexpr uint16_t kFirstChild = 0;
    static constexpr uint16_t kNextSibling = 2;
    static constexpr uint16_t kByte = 4;

    static uint16_t Offset(uint16_t code, uint16_t field) {
        return static_cast<uint16_t>(code * kEntryBytes + field);
    }
    uint16_t ReadWord(uint16_t offset) const;
    void WriteWord(uint16_t offset, uint16_t value);

    pc::Memory& memory_;
    uint16_t segment_;
};

}  // namespace encoder
