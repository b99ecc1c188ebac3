#include "tools/macpaint/packbits.h"

#include <gtest/gtest.h>

#include <random>

#include "tools/macpaint/mono_bitmap.h"

namespace macpaint {
namespace {

// An independent reading of PackBits items, to check the packer against.
std::vector<uint8_t> Unpack(const std::vector<uint8_t>& packed) {
    std::vector<uint8_t> out;
    for (size_t at = 0; at < packed.size();) {
        const int flag = packed[at++];
        if (flag < 128) {
            out.insert(out.end(), packed.begin() + at, packed.begin() + at + flag + 1);
            at += flag + 1;
        } else {
            out.insert(out.end(), 257 - flag, packed[at++]);
        }
    }
    return out;
}

std::vector<uint8_t> Pack(const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> out;
    PackBits(bytes, out);
    return out;
}

TEST(PackBitsTest, RowsPackAsMacPaintPacksThem) {
    struct Case {
        const char* what;
        std::vector<uint8_t> row;
        std::vector<uint8_t> packed;
    };
    std::vector<uint8_t> counting(72), counting_packed(73, 71);
    for (int i = 0; i < 72; ++i) {
        counting[i] = static_cast<uint8_t>(i);
        counting_packed[i + 1] = static_cast<uint8_t>(i);
    }
    const Case cases[] = {
        {"white row", std::vector<uint8_t>(72, 0x00), {185, 0x00}},
        {"black row", std::vector<uint8_t>(72, 0xFF), {185, 0xFF}},
        {"no repeats", counting, counting_packed},
        {"pair at the start", {7, 7, 1, 2}, {255, 7, 1, 1, 2}},
        {"pair inside a literal", {1, 7, 7, 2}, {3, 1, 7, 7, 2}},
        {"run between literals", {1, 9, 9, 9, 2}, {0, 1, 254, 9, 0, 2}},
        {"single byte", {42}, {0, 42}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Pack(c.row), c.packed) << c.what;
    }
}

TEST(PackBitsTest, LongBlocksSplitIntoItemsOf128AndNeverUseFlag128) {
    std::mt19937 random(3);
    for (int trial = 0; trial < 200; ++trial) {
        std::vector<uint8_t> bytes(1 + random() % 700);
        const int mode = trial % 3;  // noise, long runs, few values
        for (auto& b : bytes)
            b = static_cast<uint8_t>(mode == 0 ? random() : mode == 1 ? 0 : random() % 3);
        if (mode == 1)
            for (size_t i = 0; i < bytes.size(); i += 150) bytes[i] = 1;
        const auto packed = Pack(bytes);
        ASSERT_EQ(Unpack(packed), bytes) << "trial " << trial;
        for (size_t at = 0; at < packed.size();) {
            ASSERT_NE(packed[at], 128) << "trial " << trial;
            at += packed[at] < 128 ? packed[at] + 2u : 2u;
        }
    }
}

TEST(PackBitsTest, PictureIsPackedRowByRow) {
    MonoBitmap picture;
    picture.FillRectangle(0, 0, 300, 720, Ink::Black);  // every row: 37.5 bytes black
    const auto packed = PackPicture(picture);
    std::vector<uint8_t> row;
    PackBits(picture.Row(0), row);
    ASSERT_EQ(packed.size(), row.size() * 720);  // no item spans two rows
    EXPECT_EQ(Unpack(packed), picture.bytes());
}

}  // namespace
}  // namespace macpaint
