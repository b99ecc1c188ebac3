#include "converter/picture/packbits.h"

#include <gtest/gtest.h>

#include <random>

#include "converter/view/load_picture.h"
#include "picture/picture_memory.h"
#include "tools/macpaint/mono_bitmap.h"
#include "tools/macpaint/packbits.h"

namespace queldar {
namespace {

using testing::Fill;
using testing::Get;
using testing::kFileDataBuffer;
using testing::kPictureBitmap;
using testing::Put;

constexpr uint8_t kMarker = 0x5A;
constexpr uint8_t kUntouched = 0x77;

class UnpackPictureTest : public ::testing::Test {
protected:
    UnpackPictureTest() {
        // The destination's bytes that decoding does not reach, and what follows the source's
        // 52,000 bytes, must stay as they were.
        Fill(memory, kPictureBitmap, kWorkTableBytes, kUntouched);
        Fill(memory, kFileDataBuffer, 64, 0xEE, kWorkTableBytes);
    }
    void Unpack() { UnpackPicture(memory, kFileDataBuffer, kPictureBitmap); }
    std::vector<uint8_t> Bitmap(size_t count = kBitmapBytes) {
        return Get(memory, kPictureBitmap, count);
    }

    pc::Memory memory;
};

struct FlagCase {
    uint8_t flag;
    PackBitsItem kind;
    int produced;
};

// Each item followed by a one-byte literal: where that marker lands shows how many bytes the
// item produced, and that it landed at all shows how many it consumed.
TEST_F(UnpackPictureTest, EachFlagProducesAndConsumesItsCount) {
    const FlagCase cases[] = {
        {0, PackBitsItem::Literal, 1},      {127, PackBitsItem::Literal, 128},
        {128, PackBitsItem::RunOf129, 129}, {129, PackBitsItem::Run, 128},
        {255, PackBitsItem::Run, 2},
    };
    for (const FlagCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << int(c.flag));
        EXPECT_EQ(ItemKind(c.flag), c.kind);
        Fill(memory, kFileDataBuffer, kWorkTableBytes, 0);
        std::vector<uint8_t> item = {c.flag};
        std::vector<uint8_t> expected;
        if (c.kind == PackBitsItem::Literal) {
            for (int i = 0; i < c.produced; ++i) item.push_back(static_cast<uint8_t>(i + 1));
            expected.assign(item.begin() + 1, item.end());
        } else {
            item.push_back(0xC3);
            expected.assign(c.produced, 0xC3);
        }
        item.insert(item.end(), {0, kMarker});
        expected.push_back(kMarker);
        Put(memory, kFileDataBuffer, item);
        Unpack();
        const auto bitmap = Bitmap();
        EXPECT_EQ(std::vector<uint8_t>(bitmap.begin(), bitmap.begin() + expected.size()), expected);
        // The zero bytes that follow decode as white literals to the end.
        EXPECT_EQ(bitmap[expected.size()], 0);
        EXPECT_EQ(bitmap.back(), 0);
    }
}

TEST_F(UnpackPictureTest, ItemsCrossRowsLikeAnyOther) {
    std::vector<uint8_t> data = {49};  // a literal of 50 bytes, then a run of 100 over row 1
    for (int i = 0; i < 50; ++i) data.push_back(0x0F);
    data.insert(data.end(), {static_cast<uint8_t>(257 - 100), 0xFF, 0, kMarker});
    Fill(memory, kFileDataBuffer, kWorkTableBytes, 0);
    Put(memory, kFileDataBuffer, data);
    Unpack();
    const auto bitmap = Bitmap(200);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(bitmap[i], 0x0F) << i;
    for (int i = 50; i < 150; ++i) EXPECT_EQ(bitmap[i], 0xFF) << i;  // rows 0 and 1
    EXPECT_EQ(bitmap[150], kMarker);
}

// Runs of 128 up to byte 51,838, then a run of 129 from byte 51,839: written whole, and
// nothing after it is decoded.
TEST_F(UnpackPictureTest, LastItemIsWrittenWholePastTheBitmap) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 404; ++i) data.insert(data.end(), {129, 0x11});  // 51,712 bytes
    data.insert(data.end(), {130, 0x22});                                // 127 more
    data.insert(data.end(), {128, 0xAB, 128, 0xCD});
    Fill(memory, kFileDataBuffer, kWorkTableBytes, 0);
    Put(memory, kFileDataBuffer, data);
    Unpack();
    const auto table = Get(memory, kPictureBitmap, kWorkTableBytes);
    EXPECT_EQ(table[51'711], 0x11);
    EXPECT_EQ(table[51'712], 0x22);
    EXPECT_EQ(table[51'838], 0x22);
    for (int i = 51'839; i < 51'839 + 129; ++i) ASSERT_EQ(table[i], 0xAB) << i;
    for (size_t i = 51'839 + 129; i < table.size(); ++i) ASSERT_EQ(table[i], kUntouched) << i;
}

TEST_F(UnpackPictureTest, ExactFitWritesNothingBeyondTheBitmap) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 405; ++i) data.insert(data.end(), {129, 0xFF});  // 51,840 bytes
    Put(memory, kFileDataBuffer, data);
    Unpack();
    const auto table = Get(memory, kPictureBitmap, kWorkTableBytes);
    for (int i = 0; i < kBitmapBytes; ++i) ASSERT_EQ(table[i], 0xFF) << i;
    for (int i = kBitmapBytes; i < kWorkTableBytes; ++i) ASSERT_EQ(table[i], kUntouched) << i;
}

TEST_F(UnpackPictureTest, EmptyBufferDecodesAllWhite) {
    Fill(memory, kFileDataBuffer, kWorkTableBytes, 0);
    Unpack();
    const auto bitmap = Bitmap(kWorkTableBytes);
    for (int i = 0; i < kBitmapBytes; ++i) ASSERT_EQ(bitmap[i], 0) << i;
    EXPECT_EQ(bitmap[kBitmapBytes], kUntouched);
}

// Literals of two bytes take three source bytes for two produced: the buffer runs out at
// byte 34,666 of the bitmap. The decoder must not go on into what follows the buffer (0xEE
// there would make black runs); it meets zeros, so the rest comes out white.
TEST_F(UnpackPictureTest, DataThatOverrunTheBufferEndInWhite) {
    Fill(memory, kFileDataBuffer, kWorkTableBytes, 0x01);
    Unpack();
    const auto bitmap = Bitmap(kWorkTableBytes);
    for (int i = 0; i < 34'666; ++i) ASSERT_EQ(bitmap[i], 0x01) << i;
    for (int i = 34'666; i < kBitmapBytes; ++i) ASSERT_EQ(bitmap[i], 0x00) << i;
    EXPECT_EQ(bitmap[kBitmapBytes], kUntouched);
}

TEST_F(UnpackPictureTest, RunFlagsOnlyStillStopWithTheBitmapFull) {
    Fill(memory, kFileDataBuffer, kWorkTableBytes, 0x80);  // 129 copies of 0x80, again and again
    Unpack();
    const auto table = Get(memory, kPictureBitmap, kWorkTableBytes);
    // 402 runs produce 51,858 bytes: the last one ends 18 bytes past the bitmap.
    for (int i = 0; i < 402 * 129; ++i) ASSERT_EQ(table[i], 0x80) << i;
    for (size_t i = 402 * 129; i < table.size(); ++i) ASSERT_EQ(table[i], kUntouched) << i;
}

TEST_F(UnpackPictureTest, PackedPictureComesBackBitForBit) {
    std::mt19937 random(7);
    macpaint::MonoBitmap picture;
    for (int y = 0; y < macpaint::MonoBitmap::kHeight; ++y) {
        // Rows of runs and noise, so that both kinds of item occur and some rows are literal.
        for (int x = 0; x < macpaint::MonoBitmap::kWidth; ++x) {
            const bool noisy = (y / 40) % 2 == 1;
            const bool black = noisy ? random() % 2 == 0 : (x / (8 + y % 50)) % 2 == 0;
            picture.Set(x, y, black ? macpaint::Ink::Black : macpaint::Ink::White);
        }
    }
    const auto packed = macpaint::PackPicture(picture);
    ASSERT_LE(packed.size(), static_cast<size_t>(kWorkTableBytes));
    Put(memory, kFileDataBuffer, packed);
    Unpack();
    EXPECT_EQ(Bitmap(), picture.bytes());
}

}  // namespace
}  // namespace queldar
