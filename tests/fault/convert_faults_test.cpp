// Faults at the steps where `queldar convert` makes its outputs, injected by strace into real
// runs: the program killed at a write or at a name, a file system without unnamed files, syncs
// and closes that fail, a pair's second name refused. Whatever happens, nothing but whole
// outputs is ever left beside them (no temporary file, not even after a kill), an earlier
// output stays unless its whole replacement took its name, a pair is old or new as a whole,
// and what failed is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "convert/convert_run.h"
#include "support/process.h"
#include "support/strace.h"

namespace {

namespace fs = std::filesystem;
using test_support::ReadFile;
using test_support::TempDir;

const char* const kSamples[] = {"LETTERS.MAC", "LINEART.MAC", "RAMPS.MAC", "SHAPES.MAC"};
constexpr int kPictures = 24;
const std::string kEarlier = "an earlier output";

enum class Kind { Gif, Pair };

struct ConvertFault {
    const char* name;
    Kind kind;
    bool force;  // earlier outputs stand under every name, and --force is given
    const char* jobs;
    const char* calls;         // strace's syscall set
    const char* action;        // what strace does at the when-th call
    const char* when;          // "3", or "1+" for every call
    bool in_output_directory;  // only calls on the output directory's own path
    int status;                // the run's exit status
    const char* says;          // on standard error, or ""
    // Every close of the program's own work fails (not the dynamic loader's).
    bool every_close = false;
};

const ConvertFault kFaults[] = {
    // Killed: what was not named is gone with the process.
    {"KillAtAWrite", Kind::Gif, false, "4", "write", "signal=SIGKILL", "3", false, 137, ""},
    {"KillAtAName", Kind::Gif, false, "1", "linkat", "signal=SIGKILL", "6", false, 137, ""},
    // At the first name of the second pair. (A kill between a pair's two names would leave the
    // first: no file system gives two names in one step.)
    {"KillAtAPairsName", Kind::Pair, false, "1", "linkat", "signal=SIGKILL", "3", false, 137, ""},
    // No unnamed files there: hidden temporary names stand in, and every output is made.
    {"NoUnnamedFiles", Kind::Gif, false, "4", "openat", "error=EOPNOTSUPP", "1+", true, 0, ""},
    {"NoUnnamedFilesOldKernel", Kind::Pair, false, "4", "openat", "error=EISDIR", "1+", true, 0,
     ""},
    {"NoUnnamedFilesReplacing", Kind::Pair, true, "4", "openat", "error=EOPNOTSUPP", "1+", true, 0,
     ""},
    // A failed sync of the whole file system: each file's own sync decides.
    {"FileSystemSyncFails", Kind::Gif, false, "4", "syncfs", "error=EIO", "1+", false, 0, ""},
    {"DataNeverReachTheDisk", Kind::Gif, true, "4", "syncfs,fdatasync", "error=EIO", "1+", false, 1,
     ": input/output error"},
    // A write that the file system reports on closing.
    {"CloseFails", Kind::Pair, true, "4", "close", "error=EIO", "1+", false, 1,
     ": input/output error", true},
    {"CloseFailsDiskFull", Kind::Gif, false, "2", "close", "error=ENOSPC", "1+", false, 1,
     ": disk full", true},
    // The first picture's second half cannot take its name: its first half goes back.
    {"PairsSecondNameRefused", Kind::Pair, true, "1", "rename,renameat,renameat2", "error=EIO", "2",
     false, 1, ": input/output error"},
    {"PairsSecondNameRefusedAnew", Kind::Pair, false, "1", "linkat", "error=EACCES", "2", false, 1,
     ": permission denied"},
};

void PrintTo(const ConvertFault& fault, std::ostream* out) {
    *out << fault.name;
}

std::vector<std::string> Extensions(Kind kind) {
    return kind == Kind::Gif ? std::vector<std::string>{"gif"}
                             : std::vector<std::string>{"bld", "plt"};
}

std::vector<std::string> KindOptions(Kind kind) {
    return kind == Kind::Gif ? std::vector<std::string>{"-v", "X"}
                             : std::vector<std::string>{"-v", "M", "-m"};
}

class ConvertUnderFault : public ::testing::TestWithParam<ConvertFault> {};

// How many closes a program makes before its own work: the dynamic loader's, counted in a run
// that does nothing else. Those must go through for the program to run at all.
int ClosesBeforeWork(const std::string& program) {
    TempDir logs;
    test_support::RunProcess(
        "/usr/bin/strace",
        {"-qq", "-o", (logs / "log").string(), "-etrace=close", program, "--version"}, logs.str(),
        {{"ASAN_OPTIONS", test_support::OptionsWithoutLeakCheck()}}, "",
        test_support::PcSettings::Dropped);
    const auto bytes = ReadFile(logs / "log");
    const std::string log(bytes.begin(), bytes.end());
    int closes = 0;
    for (size_t at = log.find("close("); at != std::string::npos; at = log.find("close(", at + 1))
        ++closes;
    return closes;
}

TEST_P(ConvertUnderFault, LeavesOnlyWholeOutputsAndSaysWhatFailed) {
    if (!test_support::StraceWorks())
        GTEST_SKIP() << "strace is not installed or may not trace here";
    const ConvertFault& fault = GetParam();
    // Where every close is to fail, the loader's own go through first. strace counts each
    // thread's calls apart, and the thread that closes the outputs closes one for each: it
    // needs more outputs than the loader makes closes (more under the sanitizers) for any of
    // its closes to fail.
    const int loader_closes =
        fault.every_close ? ClosesBeforeWork(test_support::BuiltProgram("QUELDAR_PROGRAM")) : 0;
    const int pictures = fault.every_close ? std::max(kPictures, loader_closes + 8) : kPictures;
    TempDir in, out, reference;
    std::vector<std::string> inputs;
    for (int i = 0; i < pictures; ++i) {
        inputs.push_back((in / ("p" + std::to_string(i) + ".mac")).string());
        test_support::WriteFile(inputs.back(), convert_test::Sample(kSamples[i % 4]));
    }
    std::vector<std::string> reference_run = {"convert", "-q", "-o", reference.str()};
    for (const std::string& option : KindOptions(fault.kind)) reference_run.push_back(option);
    for (int i = 0; i < 4; ++i) reference_run.push_back(inputs[i]);
    ASSERT_EQ(convert_test::RunQueldar(reference_run, reference.path()).status, 0);
    if (fault.force)
        for (int i = 0; i < pictures; ++i)
            for (const std::string& extension : Extensions(fault.kind))
                test_support::WriteFile(out / ("p" + std::to_string(i) + "." + extension),
                                        kEarlier);

    std::vector<std::string> arguments = {"-f", "-qq", "-o", "/dev/null"};
    if (fault.in_output_directory) arguments.push_back("-P" + out.str());
    arguments.push_back(std::string("-etrace=") + fault.calls);
    const std::string when =
        fault.every_close ? std::to_string(loader_closes + 1) + "+" : fault.when;
    arguments.push_back(std::string("-einject=") + fault.calls + ":" + fault.action +
                        ":when=" + when);
    arguments.insert(arguments.end(), {"--", test_support::BuiltProgram("QUELDAR_PROGRAM"),
                                       "convert", "-q", "-j", fault.jobs, "-o", out.str()});
    if (fault.force) arguments.push_back("--force");
    for (const std::string& option : KindOptions(fault.kind)) arguments.push_back(option);
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const auto run =
        test_support::RunProcess("/usr/bin/strace", arguments, out.str(),
                                 {{"ASAN_OPTIONS", test_support::OptionsWithoutLeakCheck()}}, "",
                                 test_support::PcSettings::Dropped);

    EXPECT_EQ(run.status, fault.status) << run.err;
    EXPECT_NE(run.err.find(fault.says), std::string::npos) << run.err;

    // Each picture's outputs are all earlier ones, all whole new ones, or (without earlier
    // ones) all absent; nothing else stands beside them.
    std::map<std::string, int> new_halves, old_halves, absent_halves;
    for (int i = 0; i < pictures; ++i) {
        const std::string stem = "p" + std::to_string(i);
        for (const std::string& extension : Extensions(fault.kind)) {
            const fs::path path = out / (stem + "." + extension);
            const auto bytes = ReadFile(path);
            if (!fs::exists(path)) {
                ++absent_halves[stem];
            } else if (bytes == std::vector<uint8_t>(kEarlier.begin(), kEarlier.end())) {
                ++old_halves[stem];
            } else {
                EXPECT_EQ(bytes,
                          ReadFile(reference / ("p" + std::to_string(i % 4) + "." + extension)))
                    << path << " is not whole";
                ++new_halves[stem];
            }
        }
        const int halves = new_halves[stem] + old_halves[stem] + absent_halves[stem];
        EXPECT_TRUE(new_halves[stem] == halves || old_halves[stem] == halves ||
                    absent_halves[stem] == halves)
            << stem << ": " << new_halves[stem] << " new, " << old_halves[stem] << " earlier, "
            << absent_halves[stem] << " absent";
        if (fault.force) {
            EXPECT_EQ(absent_halves[stem], 0) << stem << ": an earlier output is lost";
        }
        if (fault.status == 0) {
            EXPECT_EQ(new_halves[stem], halves) << stem << " was not made";
        }
    }
    for (const std::string& name : test_support::DirectoryNames(out.path()))
        EXPECT_NE(name[0], '.') << "left behind: " << name;
    size_t expected_names = 0;
    for (int i = 0; i < pictures; ++i)
        expected_names += Extensions(fault.kind).size() - absent_halves["p" + std::to_string(i)];
    EXPECT_EQ(test_support::DirectoryNames(out.path()).size(), expected_names);
}

INSTANTIATE_TEST_SUITE_P(EveryStep, ConvertUnderFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

// The log of `queldar convert -q -j 1 -o OUT INPUTS...` under strace, tracing `calls`.
std::string ConvertLog(const std::string& calls, const fs::path& out,
                       const std::vector<std::string>& inputs, const fs::path& log) {
    std::vector<std::string> arguments = {"-f",
                                          "-qq",
                                          "-o",
                                          log.string(),
                                          "-etrace=" + calls,
                                          "--",
                                          test_support::BuiltProgram("QUELDAR_PROGRAM"),
                                          "convert",
                                          "-q",
                                          "-j",
                                          "1",
                                          "-o",
                                          out.string()};
    arguments.insert(arguments.end(), inputs.begin(), inputs.end());
    const auto run =
        test_support::RunProcess("/usr/bin/strace", arguments, out.string(),
                                 {{"ASAN_OPTIONS", test_support::OptionsWithoutLeakCheck()}}, "",
                                 test_support::PcSettings::Dropped);
    EXPECT_EQ(run.status, 0) << run.err;
    const auto log_bytes = ReadFile(log);
    return std::string(log_bytes.begin(), log_bytes.end());
}

// The order in which one picture's output and a batch's outputs are made, as strace sees it:
// their data are synced (the file's own, or one sync of the file system for a group) before
// any of them takes its name, and the names are the only directory operations there are.
TEST(ConvertOrder, DataReachTheDiskBeforeTheNamesAndOneNameIsOneStep) {
    if (!test_support::StraceWorks())
        GTEST_SKIP() << "strace is not installed or may not trace here";
    TempDir in, out, logs;
    std::vector<std::string> inputs;
    for (int i = 0; i < 40; ++i) {
        inputs.push_back((in / ("p" + std::to_string(i) + ".mac")).string());
        test_support::WriteFile(inputs.back(), convert_test::Sample(kSamples[i % 4]));
    }
    for (const size_t pictures : {size_t{1}, inputs.size()}) {
        const std::vector<std::string> given(inputs.begin(), inputs.begin() + pictures);
        std::istringstream lines(
            ConvertLog("openat,fdatasync,syncfs,linkat,rename,renameat,"
                       "renameat2,unlink,unlinkat,mkdir",
                       out.path(), given, logs / ("log" + std::to_string(pictures))));
        // A call that another thread's call interrupts comes in two lines, "<unfinished ...>"
        // and "<... NAME resumed>": a sync counts from its end, a name from its start.
        int written = 0, synced = 0, names = 0, written_before_syncfs = 0;
        for (std::string line; std::getline(lines, line);) {
            const bool resumed = line.find("<... ") != std::string::npos;
            const bool unfinished = line.find("<unfinished") != std::string::npos;
            if (line.find("O_TMPFILE") != std::string::npos) {
                ++written;
            } else if (line.find("fdatasync") != std::string::npos) {
                if (!unfinished) ++synced;
            } else if (line.find("syncfs") != std::string::npos) {
                if (!resumed) written_before_syncfs = written;
                if (!unfinished) synced = std::max(synced, written_before_syncfs);
            } else if (line.find("linkat(") != std::string::npos) {
                ++names;
                EXPECT_LE(names, synced) << "named before its data were synced: " << line;
            } else if (!resumed && line.find("openat(") == std::string::npos) {
                ADD_FAILURE() << "a directory operation beside the names: " << line;
            }
        }
        EXPECT_EQ(names, static_cast<int>(pictures));
        fs::remove_all(out.path());
        fs::create_directory(out.path());
    }
}

// A plain picture is read once: its picture check's reading is the one converted. (A
// MacBinary one is read again whole, as the picture layer reads such a file.)
TEST(ConvertOrder, APlainPictureIsOpenedOnce) {
    if (!test_support::StraceWorks())
        GTEST_SKIP() << "strace is not installed or may not trace here";
    TempDir in, out, logs;
    std::vector<std::string> inputs;
    for (const char* sample : {"LINEART.MAC", "SHAPES.MAC"}) {
        inputs.push_back((in / sample).string());
        test_support::WriteFile(inputs.back(), convert_test::Sample(sample));
    }
    const std::string text = ConvertLog("open,openat", out.path(), inputs, logs / "log");
    for (const std::string& input : inputs) {
        size_t opens = 0;
        for (size_t at = text.find('"' + input + '"'); at != std::string::npos;
             at = text.find('"' + input + '"', at + 1))
            ++opens;
        EXPECT_EQ(opens, 1u) << input;
    }
    size_t outputs = 0;
    for (const auto& entry : fs::directory_iterator(out.path()))
        outputs += entry.path().extension() == ".GIF";
    EXPECT_EQ(outputs, inputs.size());
}

}  // namespace
