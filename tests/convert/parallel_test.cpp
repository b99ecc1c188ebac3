// Many pictures at once: the outputs do not depend on the number of jobs, and an interrupted
// run leaves only complete outputs and no temporary files.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>

#include "convert/convert_run.h"

extern char** environ;

namespace {

using convert_test::RunQueldar;
using convert_test::Sample;
using test_support::ReadFile;
using test_support::TempDir;
namespace fs = std::filesystem;

const char* const kSamples[] = {"LETTERS.MAC", "LINEART.MAC", "RAMPS.MAC", "SHAPES.MAC"};

std::vector<std::string> WritePictures(const TempDir& dir, int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        names.push_back("pic" + std::to_string(i) + ".mac");
        test_support::WriteFile(dir / names.back(), Sample(kSamples[i % 4]));
    }
    return names;
}

TEST(Jobs, OutputsDoNotDependOnTheirNumber) {
    for (const std::vector<std::string>& options :
         {std::vector<std::string>{"-v", "E3"}, std::vector<std::string>{"-v", "M", "-m"},
          std::vector<std::string>{"-f", "--png"}}) {
        TempDir dir, one, many;
        const std::vector<std::string> names = WritePictures(dir, 12);
        for (const auto& [out, jobs] : {std::pair{&one, "1"}, std::pair{&many, "5"}}) {
            std::vector<std::string> arguments = {"convert", "-q", "-j", jobs, "-o", out->str()};
            arguments.insert(arguments.end(), options.begin(), options.end());
            arguments.insert(arguments.end(), names.begin(), names.end());
            const auto result = RunQueldar(arguments, dir.path());
            ASSERT_EQ(result.status, 0) << result.err;
        }
        const auto outputs = test_support::DirectoryNames(one.path());
        ASSERT_EQ(outputs.size(), options[1] == "M" ? 24u : 12u);
        EXPECT_EQ(test_support::DirectoryNames(many.path()), outputs);
        for (const std::string& name : outputs)
            EXPECT_EQ(ReadFile(many / name), ReadFile(one / name)) << name;
    }
}

struct Interruption {
    int signal_number;
    const char* jobs;  // "1": the work is done in the thread that takes the signal
};

void PrintTo(const Interruption& i, std::ostream* out) {
    *out << sigabbrev_np(i.signal_number) << " with " << i.jobs << " jobs";
}

class Interrupted : public ::testing::TestWithParam<Interruption> {};

TEST_P(Interrupted, LeavesOnlyCompleteOutputsAndNoTemporaryFiles) {
    TempDir dir, out, reference;
    const std::vector<std::string> names = WritePictures(dir, 400);
    ASSERT_EQ(RunQueldar({"convert", "-f", "-o", reference.str(), "pic0.mac", "pic1.mac",
                          "pic2.mac", "pic3.mac"},
                         dir.path())
                  .status,
              0);

    std::vector<std::string> arguments = {test_support::BuiltProgram("QUELDAR_PROGRAM"),
                                          "convert",
                                          "-q",
                                          "-f",
                                          "-j",
                                          GetParam().jobs,
                                          "-o",
                                          out.str()};
    for (const std::string& name : names) arguments.push_back((dir / name).string());
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ), 0);
    // Interrupt it in the middle of its work, best while a temporary file is seen.
    int status = 0;
    bool ended = false;
    for (;;) {
        const auto names_now = test_support::DirectoryNames(out.path());
        if (names_now.size() >= 200) break;
        if (std::any_of(names_now.begin(), names_now.end(),
                        [](const std::string& name) { return name[0] == '.'; }))
            break;
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
    }
    if (!ended) {
        kill(child, GetParam().signal_number);
        ASSERT_EQ(waitpid(child, &status, 0), child);
    }

    const auto outputs = test_support::DirectoryNames(out.path());
    if (WIFSIGNALED(status)) {
        EXPECT_EQ(WTERMSIG(status), GetParam().signal_number);
    } else {
        ADD_FAILURE() << "it ended by itself before the signal, with " << outputs.size();
    }
    for (const std::string& name : outputs) {
        ASSERT_NE(name[0], '.') << "a temporary file is left: " << name;
        const int number = std::stoi(name.substr(3));
        EXPECT_EQ(ReadFile(out / name),
                  ReadFile(reference / ("pic" + std::to_string(number % 4) + ".gif")))
            << name;
    }
}

INSTANTIATE_TEST_SUITE_P(BySignal, Interrupted,
                         ::testing::Values(Interruption{SIGINT, "3"}, Interruption{SIGTERM, "3"},
                                           Interruption{SIGHUP, "3"}, Interruption{SIGINT, "1"},
                                           Interruption{SIGTERM, "1"}),
                         [](const auto& info) {
                             return std::string(sigabbrev_np(info.param.signal_number)) + "_" +
                                    info.param.jobs + "Jobs";
                         });

}  // namespace
