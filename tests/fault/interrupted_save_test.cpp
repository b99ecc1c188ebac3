// A terminating signal that comes while a save runs its encoder: the save stops when the
// encoder's command ends, and no later command runs; a command that goes on is sent SIGTERM
// 2 s after the signal and SIGKILL after that, so a hanging one never keeps the program from
// ending. The work files are gone, the encoder has its stored name, and the exit status is
// 128 + the signal. The command processor is a stand-in that logs each command line and runs
// it with the real one, but for the encoder, which does what the case says.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/program_directory.h"
#include "support/x11/spawned_process.h"

namespace {

namespace fs = std::filesystem;

struct Interruption {
    const char* name;
    int signal_number;
    const char* encoder;  // shell commands standing in for the encoder's run
};

const Interruption kInterruptions[] = {
    // The encoder ends by itself a moment later: the save stops there.
    {"TermWhileTheEncoderRuns", SIGTERM, "sleep 1"},
    {"IntWhileTheEncoderRuns", SIGINT, "sleep 1"},
    // It would run on: SIGTERM ends it 2 s after the signal.
    {"HupWhileTheEncoderHangs", SIGHUP, "exec sleep 600"},
    // It does not even heed SIGTERM: SIGKILL ends it.
    {"TermWhileTheEncoderHangsDeaf", SIGTERM, "trap '' TERM; exec sleep 600"},
};

void PrintTo(const Interruption& interruption, std::ostream* out) {
    *out << interruption.name;
}

std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class InterruptedSave : public ::testing::TestWithParam<Interruption> {};

TEST_P(InterruptedSave, StopsWhenTheCommandEndsAndLeavesTheInstallationWhole) {
    const Interruption& interruption = GetParam();
    test_support::ProgramDirectory program;
    fs::copy_file(fs::path(test_support::BuiltProgram("QUELDAR_SOURCE_DIR")) / "samples/SHAPES.MAC",
                  program / "PIC.MAC");
    const fs::path log = program / "commands.log";
    const fs::path encoder_pid = program / "encoder.pid";
    test_support::WriteFile(program / "comspec.sh",
                            "#!/bin/sh\n"
                            "echo \"$2\" >> '" +
                                log.string() +
                                "'\n"
                                "if [ \"$2\" = zandokh ]; then\n"
                                "  echo $$ > '" +
                                encoder_pid.string() + "'\n  " + interruption.encoder +
                                "\n  exit\n"
                                "fi\n"
                                "exec '" +
                                (program / "command.com").string() + "' \"$@\"\n");
    fs::permissions(program / "comspec.sh", fs::perms::owner_all);
    test_support::WriteFile(program / "keys", std::string(" hnpic.mac\nout.gif\nnyv\nq"));

    std::vector<std::string> environment = x11_test::PlainEnvironment();
    environment.push_back("PC_DISPLAY=none");
    environment.push_back("PC_DRIVE_C=" + program.dir().str());
    environment.push_back("COMSPEC=" + (program / "comspec.sh").string());
    x11_test::SpawnedProcess queldar(
        {{"/bin/sh", "-c", "exec ./queldar < keys"}, environment, program.dir().str(), ""});
    ASSERT_TRUE(queldar.started()) << queldar.problem();

    // The signal comes once the encoder's stand-in has started.
    for (int waited = 0; !fs::exists(encoder_pid) && waited < 30000; waited += 10) {
        if (!queldar.Running()) break;
        x11_test::Pause(10);
    }
    ASSERT_TRUE(fs::exists(encoder_pid)) << "the encoder never started";
    x11_test::Pause(50);  // the stand-in has written its pid: let it reach its work
    ASSERT_EQ(kill(queldar.pid(), interruption.signal_number), 0);
    const std::optional<int> status = queldar.WaitForExit(60000);
    ASSERT_TRUE(status.has_value()) << "the program did not end after the signal";
    EXPECT_EQ(*status, 128 + interruption.signal_number);

    // Nothing ran after the encoder, and nothing of it runs on.
    EXPECT_EQ(Lines(log), (std::vector<std::string>{"rename zandokh.ovl zandokh.exe", "zandokh"}));
    std::istringstream pid_text(Lines(encoder_pid).at(0));
    pid_t pid = 0;
    pid_text >> pid;
    ASSERT_GT(pid, 0);
    for (int waited = 0; kill(pid, 0) == 0 && waited < 2000; waited += 10) x11_test::Pause(10);
    EXPECT_NE(kill(pid, 0), 0) << "the encoder's stand-in still runs";
    EXPECT_TRUE(fs::exists(program / "zandokh.ovl"));
    for (const char* left : {"zandokh.exe", "temp.raw", "temp.lzw", "temp.gif", "out.gif"})
        EXPECT_FALSE(fs::exists(program / left)) << left;
}

INSTANTIATE_TEST_SUITE_P(BySignal, InterruptedSave, ::testing::ValuesIn(kInterruptions),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
