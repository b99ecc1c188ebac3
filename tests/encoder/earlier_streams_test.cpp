// The coder looks strings up in an index of its own and reads its input in large blocks; the
// earlier coder walked linked lists of children in the PC's memory and read 1 KiB at a time.
// The streams must not differ by a single bit: each case holds the length and the FNV-1a
// digest of the stream that the earlier coder wrote for the same input.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "encoder_fixture.h"

namespace encoder_test {
namespace {

uint64_t Fnv1a(const Bytes& bytes) {
    uint64_t hash = 0xcbf29ce484222325u;
    for (uint8_t byte : bytes) {
        hash ^= byte;
        hash *= 0x100000001b3u;
    }
    return hash;
}

// xorshift32, so that the inputs are the same with any standard library.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    uint32_t state_;
};

// `count` pixels of the colours first .. first + colours - 1, in runs of 1 .. max_run.
void AddPixels(Bytes& pixels, Noise& noise, size_t count, int first, int colours, int max_run) {
    const size_t end = pixels.size() + count;
    while (pixels.size() < end) {
        const auto colour = static_cast<uint8_t>(first + static_cast<int>(noise.Next() % colours));
        const size_t run = 1 + noise.Next() % static_cast<uint32_t>(max_run);
        for (size_t i = 0; i < run && pixels.size() < end; ++i) pixels.push_back(colour);
    }
}

class EarlierStreamsTest : public EncoderFixture {};

TEST_F(EarlierStreamsTest, StreamsAreTheEarlierCodersBitForBit) {
    struct Case {
        const char* name;
        Bytes input;
        size_t stream_bytes;
        uint64_t digest;
    };
    const auto make = [](uint32_t seed, const std::vector<std::vector<int>>& parts) {
        Noise noise(seed);
        Bytes pixels;
        for (const std::vector<int>& part : parts)
            AddPixels(pixels, noise, static_cast<size_t>(part[0]), part[1], part[2], part[3]);
        return pixels;
    };
    const std::vector<Case> cases = {
        // Many full tables, every colour in every one.
        {"noise across several read blocks", make(1, {{100000, 0, 16, 1}}), 60722,
         0x3da80427de7f9733u},
        // Long strings: the table fills slowly, widths step up late.
        {"runs of up to 40", make(2, {{300000, 0, 16, 40}}), 22390, 0x3fa35c1e2ecbefcu},
        // Each table sees other colours than the one before: a table's strings of colours it
        // never used must not survive a clear, nor those of colours it did.
        {"the colours change from table to table",
         make(3, {{20000, 0, 8, 1}, {20000, 8, 8, 1}, {20000, 0, 4, 2}, {20000, 0, 16, 1}}), 36401,
         0x7e27a9ac2939ef03u},
        // Two colours only, a picture's worth: few strings, each long.
        {"a picture of two colours", make(4, {{576 * 720, 0, 2, 200}}), 3780, 0xd29f42c5397fd921u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes stream = EncodeOnHardDisk(c.input);
        EXPECT_EQ(stream.size(), c.stream_bytes);
        EXPECT_EQ(Fnv1a(stream), c.digest);
    }
}

}  // namespace
}  // namespace encoder_test
