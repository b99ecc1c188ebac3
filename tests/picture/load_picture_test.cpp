#include "converter/view/load_picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "converter/state.h"
#include "picture/picture_memory.h"
#include "support/error_of.h"
#include "support/headless_pc.h"
#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"
#include "tools/macpaint/packbits.h"

namespace queldar {
namespace {

using macpaint::Ink;
using macpaint::MacBinaryPrefix;
using macpaint::MonoBitmap;
using testing::Fill;
using testing::Get;
using testing::kFileDataBuffer;
using testing::kPictureBitmap;

// A drawing whose last byte (bottom right) differs from its neighbours, so that packing ends
// with a literal and the file's last byte is picture data.
MonoBitmap Drawing() {
    MonoBitmap picture;
    picture.FillRectangle(40, 30, 200, 300, Ink::Black);
    picture.Disc(400, 500, 120, Ink::Black);
    for (int x = 570; x < 576; x += 2) picture.Set(x, 719, Ink::Black);
    return picture;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class LoadPictureTest : public ::testing::Test {
protected:
    LoadPictureTest() {
        state.PictureBitmap = kPictureBitmap;
        state.FileDataBuffer = kFileDataBuffer;
        state.MacPicName = "C:\\PICS\\TEST.MAC";
        std::filesystem::create_directories(headless.program_dir() / "PICS");
        // What an earlier picture and save left: black runs throughout the buffer, and the
        // bytes after it that loading must never reach.
        Fill(memory(), kFileDataBuffer, kWorkTableBytes, 0x81);
        Fill(memory(), kFileDataBuffer, 64, 0xEE, kWorkTableBytes);
        env().console.SetTextView(6, 25);
    }
    Environment& env() { return headless.env(); }
    pc::Memory& memory() { return headless.pc().memory; }
    void WritePicture(const std::vector<uint8_t>& bytes) {
        test_support::WriteFile(headless.program_dir() / "PICS" / "TEST.MAC", bytes);
    }
    std::vector<uint8_t> Bitmap() { return Get(memory(), kPictureBitmap, kBitmapBytes); }
    std::vector<uint8_t> Buffer() { return Get(memory(), kFileDataBuffer, kWorkTableBytes); }

    test_support::HeadlessPc headless;
    ConverterState state;
};

TEST_F(LoadPictureTest, HeaderIs640BytesAfterMacBinaryAnd512Without) {
    const MonoBitmap picture = Drawing();
    for (const MacBinaryPrefix prefix : {MacBinaryPrefix::With, MacBinaryPrefix::Without}) {
        const auto file = macpaint::MacPaintFile(picture, prefix, "Test");
        if (prefix == MacBinaryPrefix::Without) {
            // The picture's last byte is the file's last byte, and it is loaded.
            ASSERT_EQ(file.back(), picture.bytes().back());
        }
        WritePicture(file);
        LoadPicture(env(), state);
        EXPECT_EQ(Bitmap(), picture.bytes())
            << (prefix == MacBinaryPrefix::With ? "with" : "without") << " MacBinary";
    }
}

TEST_F(LoadPictureTest, MacBinaryIsRecognisedByItsFourBytes) {
    struct Case {
        const char* what;
        int at;
        uint8_t value;
        bool prefixed;
    };
    const Case cases[] = {
        {"a plausible prefix", 1, 8, true}, {"name of 63", 1, 63, true},
        {"name of 0", 1, 0, false},         {"name of 64", 1, 64, false},
        {"byte 0 set", 0, 1, false},        {"byte 74 set", 74, 1, false},
        {"byte 82 set", 82, 0x80, false},
    };
    for (const Case& c : cases) {
        auto header = macpaint::MacBinaryHeader("Shapes and lines", 1000);
        std::array<uint8_t, kMacBinaryPrefixBytes> first{};
        std::copy(header.begin(), header.end(), first.begin());
        first[c.at] = c.value;
        EXPECT_EQ(LooksLikeMacBinary(first), c.prefixed) << c.what;
    }
    // A bare MacPaint header starts with its version, 0 0 0 2: byte 1 is 0.
    std::array<uint8_t, kMacBinaryPrefixBytes> bare{};
    const auto header = macpaint::MacPaintHeader();
    std::copy(header.begin(), header.begin() + kMacBinaryPrefixBytes, bare.begin());
    EXPECT_FALSE(LooksLikeMacBinary(bare));
}

// Half the packed rows: the rest of the picture decodes white, not from the black runs that
// the buffer held, and the buffer holds zeros after the loaded data.
TEST_F(LoadPictureTest, ShortFileDecodesWhiteWhereItsDataEnd) {
    MonoBitmap picture(Ink::Black);
    std::vector<uint8_t> packed;
    for (int y = 0; y < 360; ++y) macpaint::PackBits(picture.Row(y), packed);
    WritePicture(macpaint::MacPaintFileFromPacked(packed, MacBinaryPrefix::Without));
    LoadPicture(env(), state);
    const auto bitmap = Bitmap();
    for (int i = 0; i < kBitmapBytes; ++i)
        ASSERT_EQ(bitmap[i], i < 360 * kBitmapRowBytes ? 0xFF : 0x00) << i;
    const auto buffer = Buffer();
    EXPECT_TRUE(std::equal(packed.begin(), packed.end(), buffer.begin()));
    for (size_t i = packed.size(); i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0) << i;
}

TEST_F(LoadPictureTest, FileNoLongerThanItsHeaderDecodesAllWhite) {
    for (const size_t size : {0, 1, 100, 200, 511, 512}) {
        Fill(memory(), kFileDataBuffer, kWorkTableBytes, 0x81);
        auto file = macpaint::MacPaintHeader();
        file.resize(size, 0x81);
        WritePicture(file);
        LoadPicture(env(), state);
        const auto bitmap = Bitmap();
        EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0), kBitmapBytes) << size;
        const auto buffer = Buffer();
        EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), kWorkTableBytes) << size;
    }
}

// 60,000 bytes after the header: the buffer takes its 52,000 and nothing beyond it changes.
TEST_F(LoadPictureTest, OversizedFileIsCutAtTheBuffer) {
    std::vector<uint8_t> data(60'000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i % 7 == 0 ? 71 : i);
    WritePicture(macpaint::MacPaintFileFromPacked(data, MacBinaryPrefix::With, "Big"));
    LoadPicture(env(), state);
    const auto buffer = Buffer();
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.end(), data.begin()));
    const auto after = Get(memory(), kFileDataBuffer, 64, kWorkTableBytes);
    EXPECT_EQ(std::count(after.begin(), after.end(), 0xEE), 64);
}

TEST_F(LoadPictureTest, ShowsDecodingOnAClearedViewFromSection100) {
    WritePicture(macpaint::MacPaintFile(Drawing(), MacBinaryPrefix::Without));
    env().console.MoveCursor(20, 1);
    env().console.PrintLine("left over from the dialog");
    EXPECT_EQ(state.Section, 0);
    LoadPicture(env(), state);
    EXPECT_TRUE(headless.Centred(12, "Decoding ...", 15)) << headless.Row(12);
    EXPECT_EQ(headless.Text(20), "");
    EXPECT_EQ(state.Section, 100);
}

// A file gone since the dialog found it is a missing file, and the picture of before stays:
// nothing decodes from what was never loaded.
TEST_F(LoadPictureTest, FileGoneSinceTheDialogIsAMissingFile) {
    Fill(memory(), kPictureBitmap, kBitmapBytes, 0x5A);
    state.MacPicName = "C:\\PICS\\GONE.MAC";
    EXPECT_EQ(test_support::ErrorOf([&] { LoadPicture(env(), state); }), 53);
    const auto bitmap = Bitmap();
    EXPECT_EQ(std::count(bitmap.begin(), bitmap.end(), 0x5A), kBitmapBytes);
    EXPECT_EQ(state.Section, 0);
    EXPECT_EQ(test_support::ErrorOf([&] {
                  state.MacPicName = "C:\\NOWHERE\\TEST.MAC";
                  LoadPicture(env(), state);
              }),
              53);
}

// Our sample pictures, two with a MacBinary prefix and two without, decode to what their
// packed data say when read independently of the loader.
TEST_F(LoadPictureTest, SamplesDecodeWhicheverHeaderTheyHave) {
    const auto samples =
        std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "samples";
    int seen = 0;
    for (const char* name : {"RAMPS.MAC", "LINEART.MAC", "LETTERS.MAC", "SHAPES.MAC"}) {
        const auto file = ReadBytes(samples / name);
        ASSERT_GT(file.size(), 640u) << name;
        const bool prefixed = file[0] == 0 && file[1] != 0;
        std::vector<uint8_t> expected;
        for (size_t at = prefixed ? 640 : 512; expected.size() < kBitmapBytes;) {
            const int flag = file.at(at++);
            if (flag < 128) {
                expected.insert(expected.end(), file.begin() + at, file.begin() + at + flag + 1);
                at += flag + 1;
            } else {
                expected.insert(expected.end(), 257 - flag, file.at(at++));
            }
        }
        expected.resize(kBitmapBytes);
        WritePicture(file);
        LoadPicture(env(), state);
        EXPECT_EQ(Bitmap(), expected) << name;
        ++seen;
    }
    EXPECT_EQ(seen, 4);
}

}  // namespace
}  // namespace queldar
