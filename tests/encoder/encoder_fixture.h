// A working directory for one run of an encoder program, and the checks every run shares:
// the encoder shows nothing and ends with return code 0, whatever happens.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "encoder_process.h"

namespace encoder_test {

class EncoderFixture : public ::testing::Test {
protected:
    void SetUp() override {
        hard_disk_ = ProgramFromEnvironment("QUELDAR_ZANDOKH");
        dual_floppy_ = ProgramFromEnvironment("QUELDAR_ZANDOKD");
        ASSERT_FALSE(hard_disk_.empty()) << "QUELDAR_ZANDOKH names the built zandokh";
        ASSERT_FALSE(dual_floppy_.empty()) << "QUELDAR_ZANDOKD names the built zandokd";
        std::filesystem::create_directory(work());
        std::filesystem::create_directory(drive_b());
    }

    // The current directory of the run, and a directory to stand as drive B:.
    std::filesystem::path work() const { return root_.path() / "work"; }
    std::filesystem::path drive_b() const { return root_.path() / "floppy"; }
    std::filesystem::path output() const { return work() / "temp.lzw"; }

    // Runs zandokh on `input` as temp.raw in the working directory; returns temp.lzw.
    Bytes EncodeOnHardDisk(const Bytes& input) {
        WriteFile(work() / "temp.raw", input);
        ExpectSilent(RunProgram(hard_disk_, work(), {}));
        if (!std::filesystem::exists(output())) {
            ADD_FAILURE() << "no temp.lzw";
            return {};
        }
        return ReadFile(output());
    }

    static void ExpectSilent(const ProcessResult& result) {
        EXPECT_EQ(result.exit_code, 0);
        EXPECT_EQ(result.standard_output, "");
        EXPECT_EQ(result.standard_error, "");
    }

    std::string hard_disk_;
    std::string dual_floppy_;

private:
    TemporaryDirectory root_;
};

}  // namespace encoder_test
