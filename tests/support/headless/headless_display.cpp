/*
 * Feeds the program under test its keys from a queue, one entry per key wait, and reads characters
 * and colours back out of the video card's cells.
 */
#include "support/headless/headless_display.h"

#include "pc/pc.h"

namespace pc {

HeadlessDisplay::HeadlessDisplay(Pc* inspected, std::vector<std::string> keys)
    : inspected_(inspected) {
    AddKeys(keys);
}

void HeadlessDisplay::AddKeys(const std::vector<std::string>& keys) {
    keys_.insert(keys_.end(), keys.begin(), keys.end());
}

void HeadlessDisplay::ReadKeys(KeySink& sink) {
    ++key_waits_;
    // The hook runs before the queue is checked, so it may itself add the key that this wait then
    // takes.
    if (on_key_wait_ && inspected_) on_key_wait_(*inspected_);
    if (keys_.empty()) throw EndOfInput();
    const std::string key = keys_.front();
    keys_.pop_front();
    for (char c : key) sink.PushKey(static_cast<uint8_t>(c));
}

std::string ScreenRow(const Pc& pc, int row) {
    std::string text;
    for (int column = 0; column < VideoCard::kTextColumns; ++column)
        text.push_back(static_cast<char>(pc.video.cell(row - 1, column).character));
    return text;
}

int CellColour(const Pc& pc, int row, int column) {
    const uint8_t attribute = pc.video.cell(row - 1, column - 1).attribute;
    // Attribute 0x9C gives 12 + 16 = 28; the background bits are dropped.
    return (attribute & 0x0F) + (attribute & 0x80 ? 16 : 0);
}

}  // namespace pc
