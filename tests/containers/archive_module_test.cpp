// libarchive lives in a module that only a run meeting a zip, tar or compressed file loads, as
// the dynamic loader itself reports (LD_DEBUG); without the module such a file is one that
// cannot be read, named with the module, and everything else converts as before.
#include <gtest/gtest.h>

#include "containers/chain_support.h"
#include "support/image_reading.h"
#include "support/process.h"
#include "support/program_directory.h"

namespace containers_test {
namespace {

namespace fs = std::filesystem;
using test_support::DisplayModules;
using test_support::ProcessResult;
using test_support::ProgramDirectory;

ProcessResult Queldar(const ProgramDirectory& program, const std::vector<std::string>& arguments,
                      std::map<std::string, std::string> environment = {}) {
    return test_support::RunProcess((program / "queldar").string(), arguments, program.dir().str(),
                                    environment, "", test_support::PcSettings::Dropped);
}

bool Loaded(const std::string& loader_report, const std::string& library) {
    return loader_report.find("file=" + library) != std::string::npos ||
           loader_report.find("/" + library) != std::string::npos;
}

// A zip and a gzip-compressed tar of SHAPES.MAC, and the picture itself, made in `program`.
void MakeInputs(const ProgramDirectory& program) {
    test_support::WriteFile(program / "pics" / "shapes", Sample("SHAPES.MAC"));
    test_support::WriteFile(program / "shapes.mac", Sample("SHAPES.MAC"));
    for (const auto& [tool, arguments] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{
             {"zip", {"-q", "-r", "pics.zip", "pics"}}, {"tar", {"czf", "pics.tgz", "pics"}}}) {
        const auto made =
            test_support::RunProcess("/usr/bin/" + tool, arguments, program.dir().str(), {}, "");
        ASSERT_EQ(made.status, 0) << tool << ": " << made.err;
    }
}

TEST(ArchiveModule, OnlyARunThatMeetsAnArchiveLoadsLibarchive) {
    const ProgramDirectory program(DisplayModules::With);
    MakeInputs(program);
    const std::map<std::string, std::string> report = {{"LD_DEBUG", "files"}};

    // The interactive program (scripted, its input ending at the first key wait) and a
    // conversion of a bare picture.
    const ProcessResult interactive = program.Run("", report);
    EXPECT_EQ(interactive.status, 2) << interactive.err;
    const ProcessResult bare = Queldar(program, {"convert", "shapes.mac"}, report);
    EXPECT_EQ(bare.status, 0) << bare.err;
    for (const ProcessResult* run : {&interactive, &bare}) {
        ASSERT_TRUE(Loaded(run->err, "libc.so.6")) << "no loader report: " << run->err;
        for (const char* library : {"queldar-archives.so", "libarchive", "libxml2", "libicuuc"})
            EXPECT_FALSE(Loaded(run->err, library)) << library << "\n" << run->err;
    }
    const std::vector<uint8_t> bare_gif = test_support::ReadFile(program / "shapes.gif");
    EXPECT_TRUE(test_support::DecodeGif((program / "shapes.gif").string()).ok);

    for (const char* archive : {"pics.zip", "pics.tgz"}) {
        const ProcessResult converted = Queldar(program, {"convert", "--force", archive}, report);
        EXPECT_EQ(converted.status, 0) << archive << ": " << converted.err;
        EXPECT_TRUE(Loaded(converted.err, "queldar-archives.so")) << archive;
        EXPECT_TRUE(Loaded(converted.err, "libarchive.so")) << archive;
        EXPECT_EQ(test_support::ReadFile(program / "pics" / "pics" / "shapes.gif"), bare_gif)
            << archive;
        fs::remove(program / "pics" / "pics" / "shapes.gif");
    }
}

TEST(ArchiveModule, WithoutItAnArchiveCannotBeReadAndTheRestConverts) {
    const ProgramDirectory program(DisplayModules::Without);
    MakeInputs(program);
    // The status of a file that cannot be read at all, for comparison.
    const ProcessResult unreadable = Queldar(program, {"convert", "nosuch.mac"});
    ASSERT_NE(unreadable.status, 0);

    struct Case {
        const char* what;
        std::string module_file;  // empty: none beside queldar
        std::string expected;
    };
    const Case cases[] = {
        {"missing", "",
         "the module queldar-archives.so is missing (looked in " + program.dir().str() + "/)"},
        {"not a shared object", "this is no module\n",
         "cannot load " + (program / "queldar-archives.so").string() + ": "},
    };
    for (const Case& test : cases) {
        if (!test.module_file.empty())
            test_support::WriteFile(program / "queldar-archives.so", test.module_file);
        for (const char* archive : {"pics.zip", "pics.tgz"}) {
            const ProcessResult run =
                Queldar(program, {"convert", "--force", "shapes.mac", archive});
            EXPECT_EQ(run.status, unreadable.status) << test.what << ", " << archive;
            EXPECT_NE(run.err.find(std::string("queldar: ") + archive + ": "), std::string::npos)
                << test.what << "\n"
                << run.err;
            EXPECT_NE(run.err.find("that cannot be read: " + test.expected), std::string::npos)
                << test.what << "\n"
                << run.err;
            EXPECT_EQ(run.err.find("terminate"), std::string::npos) << run.err;
            // The bare picture beside it converts all the same.
            EXPECT_TRUE(test_support::DecodeGif((program / "shapes.gif").string()).ok)
                << test.what << ", " << archive;
            fs::remove(program / "shapes.gif");
        }
    }
}

}  // namespace
}  // namespace containers_test
