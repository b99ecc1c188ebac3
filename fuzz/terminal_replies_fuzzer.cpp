// The parser of what a terminal sends back to the graphics probe. The input is split at its
// first 0xFF into two parts; the parser sees each part alone, and the first part, a device
// attributes reply, then the second. The reply is always found and never swallows a key, and
// keys without an Esc among them pass through untouched.
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/support/fuzz_check.h"
#include "pc/display/terminal/graphics_probe.h"
#include "pc/display/terminal/key_decoder.h"

namespace {

bool HasEscape(std::string_view bytes) {
    return bytes.find('\x1b') != std::string_view::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const size_t split = input.find('\xff');
    const std::string_view before = input.substr(0, split);
    const std::string_view after =
        split == std::string_view::npos ? std::string_view() : input.substr(split + 1);

    const pc::TerminalReplies whole = pc::ParseTerminalReplies(input);
    FUZZ_CHECK(whole.other_bytes.size() <= input.size(), "keys are bytes of the input");
    if (!HasEscape(input)) {
        FUZZ_CHECK(whole.other_bytes == input, "without an Esc every byte is a key");
        FUZZ_CHECK(!whole.device_attributes && !whole.sixel && !whole.kitty, "and no reply");
    }
    // The keys typed meanwhile go on to the key decoder, as the probe hands them on.
    pc::KeyDecoder keys;
    for (const char byte : whole.other_bytes) keys.Add(static_cast<uint8_t>(byte));
    keys.Timeout();

    if (HasEscape(before) || HasEscape(after)) return 0;
    for (const std::string_view reply :
         {std::string_view("\x1b[?62;4;22c"), std::string_view("\x1b[?1;2c")}) {
        const std::string bytes = std::string(before) + std::string(reply) + std::string(after);
        const pc::TerminalReplies replies = pc::ParseTerminalReplies(bytes);
        FUZZ_CHECK(replies.device_attributes, "the device attributes reply is found among keys");
        FUZZ_CHECK(replies.sixel == (reply.find(";4;") != std::string_view::npos),
                   "sixel exactly when the reply lists 4");
        FUZZ_CHECK(replies.other_bytes == std::string(before) + std::string(after),
                   "the keys around the reply are kept in order");
    }
    const std::string kitty = std::string(before) + "\x1b_Gi=31;OK\x1b\\" + std::string(after);
    const pc::TerminalReplies replies = pc::ParseTerminalReplies(kitty);
    FUZZ_CHECK(replies.kitty && !replies.device_attributes, "the kitty reply is found among keys");
    FUZZ_CHECK(replies.other_bytes == std::string(before) + std::string(after),
               "the keys around the kitty reply are kept in order");
    return 0;
}
