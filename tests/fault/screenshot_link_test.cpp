// A screenshot is made anew under its name: a link planted there is replaced, its target
// never written.
#include <gtest/gtest.h>

#include <filesystem>

#include "pc/display/screenshot.h"
#include "support/image_reading.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

TEST(Screenshot, ALinkUnderItsNameIsReplacedNotFollowed) {
    test_support::TempDir shots, outside;
    test_support::WriteFile(outside / "target", std::string("keep"));
    fs::create_symlink(outside / "target", shots / "screen-0001.png");
    // A dangling link is the second case. Following the first link would overwrite the four bytes
    // of "target", while following this one would create "missing", so the two checks after the
    // loop each catch a different way of writing through a link. Reading the picture back shows
    // that a real file of width 2 took the link's place.
    fs::create_symlink(outside / "missing", shots / "screen-0002.png");
    const pc::ScreenImage image{2, 1, {0, 1}, {{0, 0, 0}, {255, 255, 255}}};
    std::string problem;
    for (const char* name : {"screen-0001.png", "screen-0002.png"}) {
        ASSERT_TRUE(pc::WriteIndexedPng((shots / name).string(), image, problem)) << problem;
        EXPECT_FALSE(fs::is_symlink(shots / name));
        EXPECT_EQ(test_support::ReadIndexedPng((shots / name).string()).width, 2);
    }
    EXPECT_EQ(test_support::ReadFile(outside / "target"),
              (std::vector<uint8_t>{'k', 'e', 'e', 'p'}));
    EXPECT_FALSE(fs::exists(outside / "missing"));
}

}  // namespace
