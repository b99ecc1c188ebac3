// The code stream that zandokh writes: exact bytes for tiny inputs, and for larger ones a
// stream that giflib decodes back to the input, read code by code at the widths a GIF
// decoder uses.
#include "code_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoder_fixture.h"
#include "gif_framing.h"

namespace encoder_test {
namespace {

class CodeStreamTest : public EncoderFixture {
protected:
    // Encodes `input`, reads the stream at decoder widths and decodes it with giflib.
    ParsedStream EncodeAndDecode(const Bytes& input, Bytes& stream) {
        stream = EncodeOnHardDisk(input);
        ParsedStream parsed = ParseCodeStream(stream);
        EXPECT_EQ(parsed.problem, "");
        const DecodedGif decoded = DecodeStream(stream, input.size());
        EXPECT_TRUE(decoded.pixels.has_value()) << decoded.error;
        if (decoded.pixels) {
            EXPECT_TRUE(*decoded.pixels == input) << "decoded pixels differ";
        }
        return parsed;
    }
};

TEST_F(CodeStreamTest, TinyInputsGiveExactBytes) {
    struct Case {
        const char* name;
        Bytes input;
        Bytes stream;
    };
    const std::vector<Case> cases = {
        // Clear 16, code 0, code 18, end 17, all at 5 bits.
        {"three zeros", {0, 0, 0}, {0x10, 0xC8, 0x08}},
        // Clear 16, code 5, end 17.
        {"one pixel", {5}, {0xB0, 0x44}},
        // Clear 16, end 17: a stream without pixels.
        {"no pixels", {}, {0x30, 0x02}},
        // Clear 16, code 15, code 15 (entry 18 is made, not yet used), end 17: 20 bits.
        {"two of the top colour", {15, 15}, {0xF0, 0xBD, 0x08}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodeOnHardDisk(c.input), c.stream);
    }
}

TEST_F(CodeStreamTest, GiflibDecodesEveryInputBack) {
    struct Case {
        const char* name;
        Bytes input;
        int clears_at_least;
    };
    const std::vector<Case> cases = {
        {"one byte short of the input buffer", RandomPixels(1023, 1), 0},
        {"the input buffer exactly", RandomPixels(1024, 2), 0},
        {"one byte into the second read", RandomPixels(1025, 3), 0},
        {"one byte short of a 32 KiB read", RandomPixels(32767, 12), 2},
        {"a 32 KiB read exactly", RandomPixels(32768, 13), 2},
        {"one byte into the second 32 KiB read", RandomPixels(32769, 14), 2},
        {"all sixteen colours in turn",
         [] {
             Bytes pixels;
             for (int i = 0; i < 5000; ++i) pixels.push_back(static_cast<uint8_t>(i % 16));
             return pixels;
         }(),
         0},
        {"the XVGA view of noise", RandomPixels(384 * 480, 4), 10},
        {"the VGA view of noise", RandomPixels(288 * 360, 5), 6},
        {"short runs", RunsOfPixels(640 * 350, 6, 16), 3},
        {"long runs", RunsOfPixels(640 * 480 * 4, 7, 200), 3},
        {"one colour throughout", Bytes(300000, 9), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes stream;
        const ParsedStream parsed = EncodeAndDecode(c.input, stream);
        EXPECT_GE(parsed.clears_at_full_table, c.clears_at_least);
    }
}

TEST_F(CodeStreamTest, FullTableGivesClearAt12BitsThenRootAt5) {
    Bytes stream;
    const ParsedStream parsed = EncodeAndDecode(RandomPixels(60000, 11), stream);
    ASSERT_EQ(parsed.problem, "");
    ASSERT_GE(parsed.clears_at_full_table, 2);
    // Code 0 of the stream is the first clear; the next clear follows 4079 data codes.
    const size_t clear = kCodesBeforeClear + 1;
    ASSERT_GT(parsed.codes.size(), clear + 1);
    EXPECT_EQ(parsed.codes[clear].code, kClearCode);
    EXPECT_EQ(parsed.codes[clear].width_bits, 12);
    EXPECT_EQ(parsed.codes[clear - 1].width_bits, 12);
    EXPECT_LT(parsed.codes[clear + 1].code, 16);
    EXPECT_EQ(parsed.codes[clear + 1].width_bits, 5);
    // The output buffer was emptied many times on the way.
    EXPECT_GT(stream.size(), 10u * 1020u);
}

// Inputs whose last data code is number k after a clear code, k being the last code of a
// width: the end code stays at that width, where a decoder would already read one bit more.
TEST_F(CodeStreamTest, EndCodeKeepsTheWidthOfTheLastDataCode) {
    const Bytes noise = RandomPixels(40000, 21);
    const std::vector<int> numbers = LastCodeNumbers(noise);
    for (int segment = 0; segment < 2; ++segment) {
        for (int k : {15, 47, 111, 239, 495, 1007, 2031}) {
            SCOPED_TRACE("code " + std::to_string(k) + " after clear " + std::to_string(segment));
            // The first input length whose last data code is number k, after `segment` clears.
            size_t length = 0;
            int clears = 0;
            for (size_t n = 1; n <= numbers.size() && length == 0; ++n) {
                if (n > 1 && numbers[n - 1] < numbers[n - 2]) ++clears;
                if (clears == segment && numbers[n - 1] == k) length = n;
            }
            ASSERT_NE(length, 0u);
            const Bytes input(noise.begin(), noise.begin() + static_cast<ptrdiff_t>(length));
            Bytes stream;
            const ParsedStream parsed = EncodeAndDecode(input, stream);
            ASSERT_EQ(parsed.problem, "");
            ASSERT_GE(parsed.codes.size(), 2u);
            const StreamCode& last_data = parsed.codes[parsed.codes.size() - 2];
            const StreamCode& end = parsed.codes.back();
            EXPECT_EQ(parsed.clears_at_full_table, segment);
            EXPECT_EQ(last_data.number, k);
            EXPECT_EQ(last_data.width_bits, WidthOfCode(k));
            EXPECT_EQ(end.code, kEndCode);
            EXPECT_EQ(end.width_bits, WidthOfCode(k));
            EXPECT_EQ(stream.size(), (parsed.end_bit + 7) / 8);
        }
    }
}

}  // namespace
}  // namespace encoder_test
