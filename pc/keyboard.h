// The PC's key queue. An ordinary key is one code (Enter 13, Esc 27, Backspace 8); a function
// or cursor key is two codes, 0 and its scan code, as the BIOS delivers them.
#pragma once

#include <cstdint>
#include <deque>

namespace pc {

// Where a display delivers the keys it reads.
class KeySink {
public:
    virtual void PushKey(uint8_t code) = 0;
    virtual void PushExtendedKey(uint8_t scan_code) = 0;

protected:
    ~KeySink() = default;
};

class Keyboard final : public KeySink {
public:
    void PushKey(uint8_t code) override { codes_.push_back(code); }
    void PushExtendedKey(uint8_t scan_code) override {
        codes_.push_back(0);
        codes_.push_back(scan_code);
    }
    bool empty() const { return codes_.empty(); }
    uint8_t TakeCode() {
        const uint8_t code = codes_.front();
        codes_.pop_front();
        return code;
    }
    void Clear() { codes_.clear(); }

private:
    std::deque<uint8_t> codes_;
};

}  // namespace pc
