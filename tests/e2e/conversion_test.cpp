// Whole conversions with the installed programs as processes: keys on standard input, the
// GIF files checked with giflib and ImageMagick against the screenshots of the views.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "pc/vga/video_card.h"
#include "support/image_reading.h"
#include "support/program_directory.h"
#include "tools/macpaint/macpaint_file.h"
#include "tools/macpaint/mono_bitmap.h"

namespace {

namespace fs = std::filesystem;
using test_support::DecodedGif;
using test_support::ProgramDirectory;
using test_support::TempDir;

// A picture with something in every part: dithered greys, lines and solid areas.
std::vector<uint8_t> TestPicture(macpaint::MacBinaryPrefix prefix) {
    macpaint::MonoBitmap bitmap;
    std::mt19937 random(7);
    for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 576; ++x)
            if (static_cast<int>(random() % 576) < x) bitmap.Set(x, y, macpaint::Ink::Black);
    for (int i = 0; i < 40; ++i)
        bitmap.Line(0, 240 + i * 12, 575, 719 - i * 5, macpaint::Ink::Black);
    bitmap.FillRectangle(300, 500, 200, 150, macpaint::Ink::Black);
    bitmap.Disc(150, 600, 80, macpaint::Ink::Black);
    return macpaint::MacPaintFile(bitmap, prefix);
}

struct View {
    const char* name;
    std::string keys;  // from the viewer menu to the save
    int mode, screen_width, screen_height, picture_width, picture_height;
};

const View kViews[] = {
    {"V", "v\n", 12, 640, 480, 288, 360}, {"X", "x\n", 12, 640, 480, 384, 480},
    {"E", "e\n", 9, 640, 350, 384, 350},  {"E7", "e7\n", 9, 640, 350, 384, 350},
    {"M", "m\n", 13, 320, 200, 192, 200},
};

std::array<uint8_t, 3> Scaled(pc::Rgb6 colour) {
    auto scale = [](uint8_t level) {
        return static_cast<uint8_t>(std::lround(255.0 * level / 63.0));
    };
    return {scale(colour.red), scale(colour.green), scale(colour.blue)};
}

// The colour table that the view's PaletteTable holds in a fresh run.
std::vector<std::array<uint8_t, 3>> ExpectedColours(const View& view) {
    std::vector<std::array<uint8_t, 3>> colours(16, {0, 0, 0});
    if (view.mode == 12) {
        const uint8_t greys[] = {0, 65, 130, 190, 255};
        for (int i = 0; i < 16; ++i)
            colours[i] = i < 5 ? std::array<uint8_t, 3>{greys[i], greys[i], greys[i]}
                               : Scaled(pc::VideoCard::EgaColour(i));
    } else if (view.mode == 13) {
        const uint8_t levels[] = {0, 5, 10, 16, 21, 26, 32, 37, 42, 47, 52, 58, 63};
        for (int i = 0; i < 16; ++i)
            colours[i] = i < 13 ? Scaled({levels[i], levels[i], levels[i]})
                                : Scaled(pc::VideoCard::TextColour(i));
    } else if (std::string(view.name) == "E7") {
        colours[1] = Scaled({0, 21, 21});
        colours[2] = Scaled({0, 42, 42});
        colours[3] = Scaled({0, 63, 63});
        colours[4] = Scaled({42, 63, 63});
    } else {
        colours[1] = Scaled({21, 0, 0});
        colours[2] = Scaled({42, 21, 0});
        colours[3] = Scaled({63, 42, 21});
        colours[4] = Scaled({63, 63, 42});
    }
    return colours;
}

// Walks the data blocks: full blocks of 255, one short block, terminator, trailer, 00 00.
::testing::AssertionResult HasTheFramingOfTheWriter(const std::vector<uint8_t>& file) {
    if (file.size() < 76) return ::testing::AssertionFailure() << "too short";
    if (std::string(file.begin(), file.begin() + 6) != "GIF87a")
        return ::testing::AssertionFailure() << "signature";
    size_t at = 72, stream = 0;
    bool short_block = false;
    while (at < file.size() && file[at] != 0) {
        if (short_block) return ::testing::AssertionFailure() << "a block after the short one";
        if (file[at] != 255) short_block = true;
        stream += file[at];
        at += file[at] + 1u;
    }
    if (at + 4 != file.size()) return ::testing::AssertionFailure() << "tail at " << at;
    if (file[at + 1] != 0x3B || file[at + 2] != 0 || file[at + 3] != 0)
        return ::testing::AssertionFailure() << "tail bytes";
    const size_t full = stream / 255, rest = stream % 255;
    if (file.size() != 76 + 256 * full + (rest ? rest + 1 : 0))
        return ::testing::AssertionFailure() << "length " << file.size();
    return ::testing::AssertionSuccess();
}

// The last screenshot taken in the view's mode.
test_support::IndexedPng ViewScreenshot(const fs::path& directory, const View& view) {
    test_support::IndexedPng found;
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::directory_iterator(directory)) pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    for (const fs::path& picture : pictures) {
        test_support::IndexedPng png = test_support::ReadIndexedPng(picture.string());
        if (png.ok && png.width == view.screen_width && png.height == view.screen_height)
            found = png;
    }
    return found;
}

void ExpectGifOfView(const fs::path& gif_path, const fs::path& screenshots, const View& view) {
    const DecodedGif gif = test_support::DecodeGif(gif_path.string());
    ASSERT_TRUE(gif.ok) << gif_path;
    EXPECT_EQ(gif.screen_width, view.screen_width);
    EXPECT_EQ(gif.screen_height, view.screen_height);
    EXPECT_EQ(gif.left, 0);
    EXPECT_EQ(gif.top, 0);
    EXPECT_EQ(gif.width, view.picture_width);
    EXPECT_EQ(gif.height, view.picture_height);
    EXPECT_FALSE(gif.interlaced);
    EXPECT_EQ(gif.colours, ExpectedColours(view));
    EXPECT_TRUE(HasTheFramingOfTheWriter(test_support::ReadFile(gif_path)));

    const test_support::IndexedPng screen = ViewScreenshot(screenshots, view);
    ASSERT_TRUE(screen.ok) << "no screenshot of the view";
    size_t differences = 0;
    for (int y = 0; y < gif.height; ++y)
        for (int x = 0; x < gif.width; ++x)
            differences += gif.indices[static_cast<size_t>(y * gif.width + x)] !=
                           screen.indices[static_cast<size_t>(y * screen.width + x)];
    EXPECT_EQ(differences, 0u);
    if (view.picture_width == 384 && view.mode == 12) {
        for (int y = 0; y < gif.height; ++y)
            for (int x = 360; x < 384; ++x)
                ASSERT_EQ(gif.indices[static_cast<size_t>(y * 384 + x)], 0);
    }

    const std::vector<uint8_t> rgb = test_support::DecodeWithImageMagick(gif_path.string());
    ASSERT_EQ(rgb.size(), gif.indices.size() * 3) << "ImageMagick decoded another size";
    for (size_t i = 0; i < gif.indices.size(); ++i) {
        const auto& colour = gif.colours[gif.indices[i]];
        ASSERT_EQ(rgb[3 * i], colour[0]) << i;
        ASSERT_EQ(rgb[3 * i + 1], colour[1]) << i;
        ASSERT_EQ(rgb[3 * i + 2], colour[2]) << i;
    }
}

const std::vector<std::string> kProgramFiles = {"command.com", "queldar", "zandokd.ovl",
                                                "zandokh.ovl"};

std::vector<std::string> With(std::vector<std::string> names, std::vector<std::string> more) {
    names.insert(names.end(), more.begin(), more.end());
    std::sort(names.begin(), names.end());
    return names;
}

class EachView : public ::testing::TestWithParam<View> {};

TEST_P(EachView, ConvertsOnTheHardDisk) {
    const View& view = GetParam();
    ProgramDirectory program;
    TempDir screenshots;
    test_support::WriteFile(program / "PIC.MAC", TestPicture(macpaint::MacBinaryPrefix::With));
    const auto result = program.Run(" hnpic.mac\nout.gif\nny" + view.keys + "q",
                                    {{"PC_SCREENSHOT", screenshots.str()}});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectGifOfView(program / "out.gif", screenshots.path(), view);
    EXPECT_EQ(test_support::DirectoryNames(program.dir().path()),
              With(kProgramFiles, {"PIC.MAC", "out.gif"}));
}

INSTANTIATE_TEST_SUITE_P(Views, EachView, ::testing::ValuesIn(kViews),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DualFloppy, WorkAndOutputFilesOnDriveB) {
    ProgramDirectory program;
    TempDir data, screenshots;
    test_support::WriteFile(data / "PIC.MAC", TestPicture(macpaint::MacBinaryPrefix::Without));
    const auto result =
        program.Run(" d yb:\\\ncpic.mac\nout.gif\nnyv\nq", {{"PC_SCREENSHOT", screenshots.str()},
                                                            {"PC_DRIVE_A", program.dir().str()},
                                                            {"PC_DRIVE_B", data.str()}});
    ASSERT_EQ(result.status, 0) << result.err;
    ExpectGifOfView(data / "out.gif", screenshots.path(), kViews[0]);
    EXPECT_EQ(test_support::DirectoryNames(data.path()),
              (std::vector<std::string>{"PIC.MAC", "out.gif"}));
    EXPECT_EQ(test_support::DirectoryNames(program.dir().path()), kProgramFiles);
}

TEST(OutputNames, ShellCharactersMakeExactlyOneFileOfThatName) {
    ProgramDirectory program;
    test_support::WriteFile(program / "PIC.MAC", TestPicture(macpaint::MacBinaryPrefix::With));
    const auto result = program.Run(" hnpic.mac\na>b|c<d.gif\nnyv\nq");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test_support::DirectoryNames(program.dir().path()),
              With(kProgramFiles, {"PIC.MAC", "a>b|c<d.gif"}));
    EXPECT_TRUE(test_support::DecodeGif((program / "a>b|c<d.gif").string()).ok);
}

TEST(Saving, TwiceInTheSameViewReplacesTheFirstAndASecondConversionWorks) {
    ProgramDirectory program;
    TempDir screenshots;
    test_support::WriteFile(program / "PIC.MAC", TestPicture(macpaint::MacBinaryPrefix::With));
    const auto result = program.Run(
        " hnpic.mac\none.gif\nnyv\nm\nc"
        "npic.mac\ntwo.gif\nnym\nq",
        {{"PC_SCREENSHOT", screenshots.str()}});
    ASSERT_EQ(result.status, 0) << result.err;
    // one.gif was saved in view V, then again in view M: the second replaced the first.
    ExpectGifOfView(program / "one.gif", screenshots.path(), kViews[4]);
    ExpectGifOfView(program / "two.gif", screenshots.path(), kViews[4]);
    EXPECT_EQ(test_support::DirectoryNames(program.dir().path()),
              With(kProgramFiles, {"PIC.MAC", "one.gif", "two.gif"}));
}

TEST(MemoryImages, EnterInViewMWritesTheTwoFilesAndNoGif) {
    ProgramDirectory program;
    test_support::WriteFile(program / "PIC.MAC", TestPicture(macpaint::MacBinaryPrefix::With));
    const auto result = program.Run(" hnpic.mac\nout.gif\nyimage\nym\nm\nq");
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(test_support::DirectoryNames(program.dir().path()),
              With(kProgramFiles, {"PIC.MAC", "image.bld", "image.plt"}));
    const auto bld = test_support::ReadFile(program / "image.bld");
    const auto plt = test_support::ReadFile(program / "image.plt");
    ASSERT_EQ(bld.size(), 64007u);
    ASSERT_EQ(plt.size(), 775u);
    EXPECT_EQ(std::vector<uint8_t>(bld.begin(), bld.begin() + 7),
              (std::vector<uint8_t>{0xFD, 0x00, 0xA0, 0x00, 0x00, 0x00, 0xFA}));
    EXPECT_EQ(std::vector<uint8_t>(plt.begin(), plt.begin() + 7),
              (std::vector<uint8_t>{0xFD, 0x66, 0x29, 0x02, 0x00, 0x00, 0x03}));
    for (int y = 0; y < 200; ++y)
        for (int x = 192; x < 320; ++x) ASSERT_EQ(bld[7 + static_cast<size_t>(y * 320 + x)], 0);
    EXPECT_EQ(std::vector<uint8_t>(plt.begin() + 7, plt.begin() + 13),
              (std::vector<uint8_t>{0, 0, 0, 5, 5, 5}));
    EXPECT_EQ(std::vector<uint8_t>(plt.begin() + 43, plt.begin() + 46),
              (std::vector<uint8_t>{63, 63, 63}));
    for (size_t i = 55; i < 775; ++i) ASSERT_EQ(plt[i], 0) << i;
}

}  // namespace
