// The indexed register files behind two ports each: the sequencer (3C4 index, 3C5 data) and
// the graphics controller (3CE index, 3CF data). A data write goes to the register that the
// last index write chose; an index beyond the file is kept but its data is dropped.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

template <size_t kCount>
class IndexedRegisters {
public:
    void SelectIndex(uint8_t index) { index_ = index; }
    // False when the selected index is beyond the file.
    bool WriteData(uint8_t value) {
        if (index_ >= kCount) return false;
        registers_[index_] = value;
        return true;
    }
    uint8_t index() const { return index_; }
    uint8_t at(int index) const { return registers_.at(index); }

protected:
    std::array<uint8_t, kCount> registers_{};
    uint8_t index_ = 0;
};

class Sequencer : public IndexedRegisters<5> {
public:
    static constexpr uint8_t kMapMask = 2;

    // After a mode set: every plane enabled, index 0.
    void Reset() {
        registers_ = {};
        registers_[kMapMask] = 0x0F;
        index_ = 0;
    }
    uint8_t map_mask() const { return registers_[kMapMask]; }
};

class GraphicsController : public IndexedRegisters<9> {
public:
    static constexpr uint8_t kReadMapSelect = 4;
    static constexpr uint8_t kColourDontCare = 7;
    static constexpr uint8_t kBitMask = 8;

    // After a mode set: write mode 0, all planes compared, every bit of a byte written.
    void Reset() {
        registers_ = {};
        registers_[kColourDontCare] = 0x0F;
        registers_[kBitMask] = 0xFF;
        index_ = 0;
    }
    uint8_t bit_mask() const { return registers_[kBitMask]; }
    int read_map() const { return registers_[kReadMapSelect] & 3; }
};

}  // namespace pc
