// The command line writes exactly what the interactive program saves: every sample picture
// (with and without a MacBinary prefix, and one cut short) in every view and palette, and as
// memory images, run through both and compared byte for byte.
#include <gtest/gtest.h>

#include "convert/convert_run.h"
#include "support/program_directory.h"

namespace {

using convert_test::RunQueldar;
using test_support::ReadFile;

struct Picture {
    const char* name;
    std::vector<uint8_t> (*bytes)();
};

const Picture kPictures[] = {
    {"Letters", [] { return convert_test::Sample("LETTERS.MAC"); }},
    {"LineArt", [] { return convert_test::Sample("LINEART.MAC"); }},
    {"Ramps", [] { return convert_test::Sample("RAMPS.MAC"); }},
    {"Shapes", [] { return convert_test::Sample("SHAPES.MAC"); }},
    // Bare, and its data end a third of the way down: the rest decodes white.
    {"CutShort",
     [] {
         auto bytes = convert_test::Sample("LINEART.MAC");
         bytes.resize(9000);
         return bytes;
     }},
};

struct Case {
    const char* name;
    std::string menu_keys;  // from the viewer menu through the save
    std::vector<std::string> options;
    bool memory_images = false;
};

std::vector<Case> Cases() {
    std::vector<Case> cases = {
        {"V", "v\n", {"-v", "V"}},
        {"X", "x\n", {"--view", "X"}},
        {"E", "e\n", {"--view=E"}},
        {"M", "m\n", {"-vM"}},
        {"MemoryImages", "m\nm\n", {"-v", "M", "--memory-image"}, true},
    };
    static const char* const kPaletteNames[] = {"E1", "E2", "E3", "E4", "E5",
                                                "E6", "E7", "E8", "E9"};
    for (int key = 1; key <= 9; ++key)
        cases.push_back({kPaletteNames[key - 1],
                         "e" + std::to_string(key) + "\n",
                         {"-v", kPaletteNames[key - 1]}});
    return cases;
}

void PrintTo(const Picture& picture, std::ostream* out) {
    *out << picture.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class SameBytes : public ::testing::TestWithParam<std::tuple<Picture, Case>> {};

TEST_P(SameBytes, AsTheInteractiveSave) {
    const auto& [picture, c] = GetParam();
    test_support::ProgramDirectory program;
    test_support::WriteFile(program / "PIC.MAC", picture.bytes());
    const std::string names = c.memory_images ? "out.gif\nyimage\ny" : "out.gif\nny";
    const auto interactive = program.Run(" hnpic.mac\n" + names + c.menu_keys + "q");
    ASSERT_EQ(interactive.status, 0) << interactive.err;

    test_support::TempDir outputs;
    std::vector<std::string> arguments = {"convert", "-q", "-o", outputs.str()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    arguments.push_back((program / "PIC.MAC").string());
    const auto converted = RunQueldar(arguments, outputs.path());
    ASSERT_EQ(converted.status, 0) << converted.err;

    if (c.memory_images) {
        for (const auto& [saved_name, converted_name] :
             {std::pair{"image.bld", "PIC.BLD"}, std::pair{"image.plt", "PIC.PLT"}}) {
            const auto saved = ReadFile(program / saved_name);
            ASSERT_FALSE(saved.empty()) << saved_name;
            EXPECT_EQ(ReadFile(outputs / converted_name), saved) << converted_name;
        }
        EXPECT_EQ(test_support::DirectoryNames(outputs.path()),
                  (std::vector<std::string>{"PIC.BLD", "PIC.PLT"}));
    } else {
        const auto saved = ReadFile(program / "out.gif");
        ASSERT_FALSE(saved.empty());
        EXPECT_EQ(ReadFile(outputs / "PIC.GIF"), saved);
        EXPECT_EQ(test_support::DirectoryNames(outputs.path()),
                  (std::vector<std::string>{"PIC.GIF"}));
    }
}

INSTANTIATE_TEST_SUITE_P(EverySampleAndView, SameBytes,
                         ::testing::Combine(::testing::ValuesIn(kPictures),
                                            ::testing::ValuesIn(Cases())),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

}  // namespace
