// The terminal key decoder on any bytes, with a pause (the Esc timeout) wherever the input
// holds the byte 0xFF, which no terminal sends. Whatever came before, a pause brings the
// decoder back to ground: keys typed after it decode as on a fresh decoder. Printable ASCII
// on its own is its own keys, and every key is one the PC's keyboard has.
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "fuzz/support/fuzz_check.h"
#include "pc/display/terminal/key_decoder.h"

namespace {

constexpr uint8_t kPause = 0xFF;

std::vector<pc::DecodedKey> Decode(pc::KeyDecoder& decoder, std::string_view bytes) {
    std::vector<pc::DecodedKey> keys;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        if (byte == kPause)
            decoder.Timeout();
        else
            decoder.Add(byte);
        while (decoder.has_keys()) keys.push_back(decoder.TakeKey());
    }
    decoder.Timeout();
    while (decoder.has_keys()) keys.push_back(decoder.TakeKey());
    FUZZ_CHECK(!decoder.waiting(), "after a pause nothing is unfinished");
    return keys;
}

void CheckKeys(const std::vector<pc::DecodedKey>& keys, size_t bytes) {
    static const std::set<int> kScanCodes = {59, 60, 61, 62, 63, 64, 65, 66, 67, 68,  71,
                                             72, 73, 75, 77, 79, 80, 81, 82, 83, 133, 134};
    FUZZ_CHECK(keys.size() <= bytes, "no byte makes more than one key");
    for (const pc::DecodedKey& key : keys) {
        if (key.kind == pc::KeyKind::Ordinary)
            FUZZ_CHECK(key.code != 0, "an ordinary key is never 0, the first half of two codes");
        if (key.kind == pc::KeyKind::Extended)
            FUZZ_CHECK(kScanCodes.count(key.code) == 1, "a two-code key is a known key");
        if (key.kind == pc::KeyKind::Break) FUZZ_CHECK(key.code == 0, "break carries no code");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    pc::KeyDecoder decoder;
    const std::vector<pc::DecodedKey> keys = Decode(decoder, input);
    CheckKeys(keys, size + 1);

    // The same decoder goes on: what follows a pause decodes as it would from the start.
    const std::string_view typed = "a\x1b[A\x1bOP\r\n\x7f\xc3\xa9\x1b";
    pc::KeyDecoder fresh;
    FUZZ_CHECK(Decode(decoder, typed) == Decode(fresh, typed), "a pause brings back ground");

    bool printable = true;
    for (const char c : input) printable = printable && c >= 0x20 && c < 0x7F;
    if (printable) {
        FUZZ_CHECK(keys.size() == size, "printable ASCII is one key per byte");
        for (size_t i = 0; i < size; ++i)
            FUZZ_CHECK(keys[i].kind == pc::KeyKind::Ordinary &&
                           keys[i].code == static_cast<uint8_t>(input[i]),
                       "printable ASCII is its own key");
    }
    return 0;
}
