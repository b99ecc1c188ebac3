// The LZW dictionary, `CodeTable`: for every code, the codes of its 16 one-pixel extensions.
// A string is looked up with one load (parent, pixel) -> child, where the DOS program walked
// a linked list of children in its 20,480-byte table block (4096 entries of 5 bytes); that
// block is still reserved in the PC's memory, but the strings live here, in the host's memory.
#pragma once

#include <array>
#include <cstdint>

namespace encoder {

class CodeTable {
public:
    static constexpr uint16_t kEntries = 4096;
    static constexpr uint16_t kEntryBytes = 5;  // of the DOS program's table block
    static constexpr uint16_t kBlockBytes = kEntries * kEntryBytes;  // 20,480
    static constexpr uint16_t kRootCodes = 16;                       // the one-pixel strings
    // No string extends into a root code, so 0 is free to mean "no such child".
    static constexpr uint16_t kNone = 0;

    // The root codes lose their children. Rows of other codes are left as they are: each is
    // cleared when its code is made, and old ones can no longer be reached.
    void Reset();

    // The code of the string `parent` followed by `pixel` (0 .. 15), or kNone.
    uint16_t Child(uint16_t parent, uint8_t pixel) const { return children_[parent][pixel]; }

    // Makes `code` the string `parent` followed by `pixel`, a string without children yet.
    void AddChild(uint16_t parent, uint8_t pixel, uint16_t code) {
        children_[code] = Row{};
        children_[parent][pixel] = code;
    }

    // The whole table for a loop that looks up codes itself: row `parent`, column `pixel`
    // is at parent * kRootCodes + pixel.
    const uint16_t* data() const { return children_[0].data(); }

private:
    using Row = std::array<uint16_t, kRootCodes>;
    // 128 KiB, not cleared as a whole: only the rows of codes made since the last Reset
    // are ever read.
    std::array<Row, kEntries> children_;
};

}  // namespace encoder
