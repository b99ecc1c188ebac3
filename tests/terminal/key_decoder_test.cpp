// The terminal's key bytes to PC key codes, tested without a clock: a case's input is a list
// of bursts, and between bursts (and after the last) 50 ms pass in silence (Timeout()).
#include "pc/display/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pc {
namespace {

DecodedKey Key(uint8_t code) {
    return {KeyKind::Ordinary, code};
}
DecodedKey Scan(uint8_t code) {
    return {KeyKind::Extended, code};
}
const DecodedKey kBreak = {KeyKind::Break, 0};

std::vector<DecodedKey> TakeAll(KeyDecoder& decoder) {
    std::vector<DecodedKey> keys;
    while (decoder.has_keys()) keys.push_back(decoder.TakeKey());
    return keys;
}

std::vector<DecodedKey> Decode(const std::vector<std::string>& bursts) {
    KeyDecoder decoder;
    for (const std::string& burst : bursts) {
        for (const char c : burst) decoder.Add(static_cast<uint8_t>(c));
        decoder.Timeout();
    }
    return TakeAll(decoder);
}

struct Case {
    const char* name;
    std::vector<std::string> bursts;
    std::vector<DecodedKey> keys;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class KeyDecoderCases : public testing::TestWithParam<Case> {};

TEST_P(KeyDecoderCases, GivesThePcKeys) {
    EXPECT_EQ(Decode(GetParam().bursts), GetParam().keys) << GetParam().name;
}

const Case kCases[] = {
    {"letters and digits", {"aZ7 "}, {Key('a'), Key('Z'), Key('7'), Key(' ')}},
    {"Esc alone counts after the silence", {"\x1b"}, {Key(27)}},
    {"two Esc presses", {"\x1b", "\x1b"}, {Key(27), Key(27)}},
    {"Esc Esc in one burst", {"\x1b\x1b"}, {Key(27), Key(27)}},
    {"cursor keys, CSI form",
     {"\x1b[A\x1b[B\x1b[C\x1b[D"},
     {Scan(72), Scan(80), Scan(77), Scan(75)}},
    {"cursor keys, SS3 form",
     {"\x1bOA\x1bOB\x1bOC\x1bOD"},
     {Scan(72), Scan(80), Scan(77), Scan(75)}},
    {"Home and End in their forms",
     {"\x1b[H\x1b[F\x1bOH\x1bOF\x1b[1~\x1b[4~\x1b[7~\x1b[8~"},
     {Scan(71), Scan(79), Scan(71), Scan(79), Scan(71), Scan(79), Scan(71), Scan(79)}},
    {"editing keys", {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~"}, {Scan(82), Scan(83), Scan(73), Scan(81)}},
    {"F1 to F4, SS3 form", {"\x1bOP\x1bOQ\x1bOR\x1bOS"}, {Scan(59), Scan(60), Scan(61), Scan(62)}},
    {"F1 to F5, numbered form",
     {"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~"},
     {Scan(59), Scan(60), Scan(61), Scan(62), Scan(63)}},
    {"F6 to F12 with the gaps in the numbering",
     {"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~"},
     {Scan(64), Scan(65), Scan(66), Scan(67), Scan(68), Scan(133), Scan(134)}},
    {"Linux console F1 and F5", {"\x1b[[A\x1b[[E"}, {Scan(59), Scan(63)}},
    {"unknown sequences are dropped whole, keys around them kept",
     {"a\x1b[99~b\x1b[1;5Ac\x1b[?62;4cd\x1b[<0;12;5Me"},
     {Key('a'), Key('b'), Key('c'), Key('d'), Key('e')}},
    {"a control string (a late terminal reply) is dropped",
     {"\x1b_Gi=31;OK\x1b\\x\x1b]11;rgb:0/0/0\ay"},
     {Key('x'), Key('y')}},
    {"Alt and a letter is no key: Alt-Q must not read as Q", {"\x1bq", "r"}, {Key('r')}},
    {"a sequence cut short by silence is dropped", {"\x1b[", "x"}, {Key('x')}},
    {"Delete and Ctrl-H are Backspace", {"\x7f\x08"}, {Key(8), Key(8)}},
    {"CR and LF are Enter", {"\r", "\n"}, {Key(13), Key(13)}},
    {"CR LF is one Enter", {"\r\n"}, {Key(13)}},
    {"Tab and Ctrl letters keep their codes", {"\t\x01"}, {Key(9), Key(1)}},
    {"Ctrl-C is the break key", {"a\x03"}, {Key('a'), kBreak}},
    {"Ctrl-C inside a sequence still breaks", {"\x1b[1\x03"}, {kBreak}},
    {"Ctrl-Z suspends", {"a\x1a"}, {Key('a'), {KeyKind::Suspend, 0}}},
    {"e acute becomes code page 437 0x82", {"\xc3\xa9"}, {Key(0x82)}},
    {"box drawing double line becomes 205", {"\xe2\x95\x90"}, {Key(205)}},
    {"a character outside code page 437 is dropped", {"\xe2\x82\xacx"}, {Key('x')}},
    {"an emoji (four bytes) is dropped", {"\xf0\x9f\x98\x80x"}, {Key('x')}},
    {"broken UTF-8 is dropped, the next key kept", {"\xc3x\x80\xffy"}, {Key('x'), Key('y')}},
    {"an overlong encoding is refused", {"\xe0\x81\x81z"}, {Key('z')}},
    {"a UTF-8 character split over bursts is dropped", {"\xc3", "\xa9q"}, {Key('q')}},
    {"Esc then a UTF-8 character gives both", {"\x1b\xc3\xa9"}, {Key(27), Key(0x82)}},
};

INSTANTIATE_TEST_SUITE_P(Table, KeyDecoderCases, testing::ValuesIn(kCases));

TEST(KeyDecoder, EscWaitsForTheSilenceBeforeCounting) {
    KeyDecoder decoder;
    decoder.Add(0x1b);
    EXPECT_TRUE(decoder.waiting());
    EXPECT_FALSE(decoder.has_keys());
    decoder.Add('[');
    decoder.Add('A');
    EXPECT_FALSE(decoder.waiting());
    EXPECT_EQ(TakeAll(decoder), std::vector<DecodedKey>{Scan(72)});
}

TEST(KeyDecoder, SilenceWithNothingPendingIsNoKey) {
    KeyDecoder decoder;
    decoder.Timeout();
    EXPECT_FALSE(decoder.has_keys());
    EXPECT_FALSE(decoder.waiting());
}

}  // namespace
}  // namespace pc
