// The check that tells a whole code stream from a cut or damaged one: streams written out by
// hand, and streams of the real encoder cut at many places.
#include "converter/gif_coding/code_stream_check.h"

#include <gtest/gtest.h>

#include <random>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

using queldar::CodeStreamCheck;

bool Whole(const std::vector<uint8_t>& stream, uint64_t pixels, size_t piece = 255) {
    CodeStreamCheck check(pixels);
    for (size_t at = 0; at < stream.size(); at += piece)
        check.Take(stream.data() + at, std::min(piece, stream.size() - at));
    return check.Whole();
}

// The stream the encoder program makes of `pixels`.
std::vector<uint8_t> EncoderStream(const std::vector<uint8_t>& pixels) {
    test_support::TempDir dir;
    test_support::WriteFile(dir / "temp.raw", pixels);
    const auto result = test_support::RunProcess(test_support::BuiltProgram("QUELDAR_ZANDOKH"), {},
                                                 dir.str(), {{"PC_DRIVE_C", dir.str()}}, "");
    EXPECT_EQ(result.status, 0);
    return test_support::ReadFile(dir / "temp.lzw");
}

TEST(CodeStreamCheck, StreamsWrittenByHand) {
    struct Case {
        std::vector<uint8_t> stream;
        uint64_t pixels;
        bool whole;
    };
    const Case cases[] = {
        {{0x10, 0xC8, 0x08}, 3, true},         // 16, 0, 18, 17 at 5 bits: 00 00 00
        {{0xB0, 0x44}, 1, true},               // 16, 5, 17: 05
        {{0x10, 0xC8, 0x08}, 2, false},        // a pixel more than the stream holds
        {{0x10, 0xC8, 0x08}, 4, false},        // one less
        {{0x10, 0xC8}, 3, false},              // the end code cut off
        {{0x10, 0xC8, 0x08, 0x00}, 3, false},  // a byte behind the end code
        {{0x10, 0xC8, 0x48}, 3, false},        // a fill bit set
        {{0xB1, 0x44}, 1, false},              // no clear code first
        {{0x30, 0x02}, 1, false},              // 16, 17 at once: no pixel
        {{}, 1, false},
    };
    for (const Case& c : cases) EXPECT_EQ(Whole(c.stream, c.pixels), c.whole) << c.stream.size();
}

// Random pixels make codes of every width and a clear code at 12 bits; the check passes the
// whole stream however it is cut into pieces, and fails it cut short anywhere.
TEST(CodeStreamCheck, TheEncodersStreamsWholeAndCut) {
    std::mt19937 random(5);
    for (size_t size : {1u, 2u, 17u, 1000u, 30000u}) {
        std::vector<uint8_t> pixels(size);
        for (uint8_t& pixel : pixels) pixel = static_cast<uint8_t>(random() % 16);
        const std::vector<uint8_t> stream = EncoderStream(pixels);
        ASSERT_FALSE(stream.empty());
        EXPECT_TRUE(Whole(stream, size)) << size;
        EXPECT_TRUE(Whole(stream, size, 1)) << size;
        EXPECT_TRUE(Whole(stream, size, 1021)) << size;
        EXPECT_FALSE(Whole(stream, size + 1)) << size;
        for (size_t cut = 0; cut < stream.size(); cut += 1 + stream.size() / 97)
            EXPECT_FALSE(Whole({stream.begin(), stream.begin() + static_cast<long>(cut)}, size))
                << size << " cut at " << cut;
        EXPECT_FALSE(Whole({stream.begin(), stream.end() - 1}, size)) << size;
    }
    // One colour throughout: long strings, the widths of a picture's flat areas.
    const std::vector<uint8_t> flat(200000, 3);
    const std::vector<uint8_t> stream = EncoderStream(flat);
    EXPECT_TRUE(Whole(stream, flat.size()));
    EXPECT_FALSE(Whole({stream.begin(), stream.end() - 1}, flat.size()));
}

}  // namespace
