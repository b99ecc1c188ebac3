// The terminal's answers to the graphics questions, picked out of what it sends.
#include "pc/display/terminal/graphics_probe.h"

#include <gtest/gtest.h>

namespace pc {
namespace {

struct Case {
    const char* name;
    std::string reply;
    bool device_attributes, sixel, kitty;
    std::string other_bytes;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class TerminalRepliesCases : public testing::TestWithParam<Case> {};

TEST_P(TerminalRepliesCases, AreRecognised) {
    const Case& c = GetParam();
    const TerminalReplies replies = ParseTerminalReplies(c.reply);
    EXPECT_EQ(replies.device_attributes, c.device_attributes);
    EXPECT_EQ(replies.sixel, c.sixel);
    EXPECT_EQ(replies.kitty, c.kitty);
    EXPECT_EQ(replies.other_bytes, c.other_bytes);
}

const Case kCases[] = {
    {"xterm as a VT340 draws sixels", "\x1b[?63;1;2;4;6;9;15;22c", true, true, false, ""},
    {"4 as the first parameter is the class, not sixel", "\x1b[?4;6c", true, false, false, ""},
    {"a VT220 without sixel", "\x1b[?62;1;6;22c", true, false, false, ""},
    {"41 is not 4", "\x1b[?64;41;22c", true, false, false, ""},
    {"kitty answers the graphics query first", "\x1b_Gi=31;OK\x1b\\\x1b[?62;c", true, false, true,
     ""},
    {"a kitty error is no kitty", "\x1b_Gi=31;EINVAL:bad\x1b\\\x1b[?62;c", true, false, false, ""},
    {"keys typed meanwhile are kept in order", "y\x1b[?62;4cn", true, true, false, "yn"},
    {"no answer yet", "", false, false, false, ""},
    {"an unfinished answer is left for the key decoder", "\x1b[?62;4", false, false, false,
     "\x1b[?62;4"},
};

INSTANTIATE_TEST_SUITE_P(Table, TerminalRepliesCases, testing::ValuesIn(kCases));

}  // namespace
}  // namespace pc
