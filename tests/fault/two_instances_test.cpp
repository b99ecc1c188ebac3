// Two converters started together in one program directory: one converts, the other says
// that the directory is in use and ends with status 1 (or, when the first has already ended,
// converts too). Neither loses a file, and the installation stays whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/image_reading.h"
#include "support/program_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(TwoInstances, OneConvertsTheOtherSaysTheDirectoryIsInUse) {
    test_support::ProgramDirectory program;
    test_support::WriteFile(program / "PIC.MAC", std::vector<uint8_t>(700, 0));
    bool someone_waited = false;
    for (int round = 0; round < 5; ++round) {
        const std::string names[2] = {"one" + std::to_string(round) + ".gif",
                                      "two" + std::to_string(round) + ".gif"};
        test_support::ProcessResult results[2];
        std::thread runs[2];
        for (int i = 0; i < 2; ++i) {
            runs[i] = std::thread([&, i] {
                results[i] = program.Run(" hnpic.mac\n" + names[i] + "\nnyv\nq",
                                         {{"PC_DISPLAY", "scripted"}});
            });
        }
        for (std::thread& run : runs) run.join();
        for (int i = 0; i < 2; ++i) {
            const bool converted = test_support::DecodeGif((program / names[i]).string()).ok;
            if (results[i].status == 0) {
                EXPECT_TRUE(converted) << names[i] << " reported success without its file";
            } else {
                someone_waited = true;
                EXPECT_EQ(results[i].status, 1) << results[i].err;
                EXPECT_NE(results[i].out.find("QUELDAR is already running in this directory."),
                          std::string::npos);
                EXPECT_FALSE(fs::exists(program / names[i]));
            }
        }
        EXPECT_TRUE(fs::exists(program / "zandokh.ovl"));
        for (const char* left : {"zandokh.exe", "temp.raw", "temp.lzw", "temp.gif"})
            EXPECT_FALSE(fs::exists(program / left)) << left;
    }
    if (!someone_waited) GTEST_LOG_(INFO) << "the two runs never overlapped";
}

}  // namespace
