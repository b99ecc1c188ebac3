// The sample pictures in the source tree: what the sample maker makes, and lettering that stays
// on the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/process.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;

constexpr int kWidth = 576, kHeight = 720, kRowBytes = kWidth / 8;

fs::path SourceSamples() {
    return fs::path(std::getenv("QUELDAR_SOURCE_DIR")) / "samples";
}

std::vector<std::string> Names(const fs::path& directory) {
    std::vector<std::string> names = test_support::DirectoryNames(directory);
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(".MAC"); });
    return names;
}

// The picture's pixels, true for black, unpacked here rather than by the converter's loader.
std::vector<bool> Pixels(const std::vector<uint8_t>& file) {
    const bool prefixed = file.at(0) == 0 && file.at(1) != 0;  // a MacBinary header first
    std::vector<uint8_t> bytes;
    for (size_t at = prefixed ? 640 : 512; bytes.size() < size_t{kRowBytes * kHeight};) {
        const int flag = file.at(at++);
        if (flag < 128) {
            bytes.insert(bytes.end(), file.begin() + static_cast<long>(at),
                         file.begin() + static_cast<long>(at) + flag + 1);
            at += static_cast<size_t>(flag) + 1;
        } else {
            bytes.insert(bytes.end(), static_cast<size_t>(257 - flag), file.at(at++));
        }
    }
    std::vector<bool> pixels(kWidth * kHeight);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = (bytes[i / 8] >> (7 - i % 8)) & 1;
    return pixels;
}

TEST(Samples, AreWhatTheSampleMakerMakes) {
    test_support::TempDir made;
    const auto result = test_support::RunProcess(
        std::string(std::getenv("QUELDAR_BUILD_DIR")) + "/tools/make_samples", {made.str()},
        made.str(), {}, "");
    ASSERT_EQ(result.status, 0) << result.err;
    ASSERT_EQ(Names(made.path()), Names(SourceSamples()));
    for (const std::string& name : Names(made.path()))
        EXPECT_EQ(ReadFile(made / name), ReadFile(SourceSamples() / name))
            << name << " differs from what tools/make_samples makes";
}

// Every line of lettering fits between the frames: no ink in the columns just inside them,
// except across the full-width black band.
TEST(Samples, LettersStayClearOfTheFrame) {
    const std::vector<bool> pixels = Pixels(ReadFile(SourceSamples() / "LETTERS.MAC"));
    const auto black = [&](int x, int y) { return pixels[static_cast<size_t>(y * kWidth + x)]; };
    ASSERT_TRUE(black(0, 100) && black(kWidth - 1, 100)) << "the frame is gone";
    int band_rows = 0;
    for (int y = 1; y < kHeight - 1; ++y) {
        if (black(kWidth / 2, y) && black(1, y) && black(kWidth - 2, y)) {
            ++band_rows;
            continue;
        }
        for (int x = 1; x < 8; ++x) {
            ASSERT_FALSE(black(x, y)) << "ink at the left edge, row " << y;
            ASSERT_FALSE(black(kWidth - 1 - x, y)) << "ink at the right edge, row " << y;
        }
    }
    EXPECT_EQ(band_rows, 110);
}

}  // namespace
