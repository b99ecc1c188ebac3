// The benchmark of QUELDAR's saving: the encoder program against giflib's encoder on 1 MB and
// 64 MB of random pixels and of a view's picture tiled, then whole scripted conversions of a
// sample picture in each view. Everything runs as whole processes, timed by the wall clock.
// Usage: queldar_bench --programs DIR --giflib-encoder PATH [--picture NAME.MAC]
// DIR is an installed program directory; it is copied, never written in.
#include <sched.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/conversion_timing.h"
#include "bench/encoder_timing.h"
#include "bench/pixel_sets.h"
#include "bench/scratch_directory.h"

namespace {

namespace fs = std::filesystem;

constexpr double kMegabyte = 1024.0 * 1024.0;
constexpr uint32_t kRandomSeed = 20240601;
constexpr int kConversionRuns = 7;

// 1 MB and 64 MB as square pictures, so that giflib gets rows of a legal GIF size.
struct DataSize {
    const char* name;
    int side;
    int runs;
};
constexpr DataSize kDataSizes[] = {{"1 MB", 1024, 9}, {"64 MB", 8192, 3}};

const char* const kProgramFiles[] = {"queldar", "zandokh.ovl", "zandokd.ovl", "command.com"};

struct Arguments {
    fs::path programs;
    fs::path giflib_encoder;
    std::string picture = "LINEART.MAC";
};

bool ParseArguments(int argc, char** argv, Arguments& arguments) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--programs") {
            arguments.programs = argv[i + 1];
        } else if (option == "--giflib-encoder") {
            arguments.giflib_encoder = argv[i + 1];
        } else if (option == "--picture") {
            arguments.picture = argv[i + 1];
        } else {
            return false;
        }
    }
    if (argc % 2 == 0 || arguments.programs.empty() || arguments.giflib_encoder.empty())
        return false;
    // The programs run in directories of their own.
    arguments.programs = fs::absolute(arguments.programs);
    arguments.giflib_encoder = fs::absolute(arguments.giflib_encoder);
    return true;
}

std::string MissingFile(const Arguments& arguments) {
    for (const char* name : kProgramFiles)
        if (!fs::is_regular_file(arguments.programs / name))
            return (arguments.programs / name).string();
    if (!fs::is_regular_file(arguments.programs / "SAMPLES" / arguments.picture))
        return (arguments.programs / "SAMPLES" / arguments.picture).string();
    if (!fs::is_regular_file(arguments.giflib_encoder)) return arguments.giflib_encoder.string();
    return "";
}

// The conversions write in their program directory, so they get a copy of it.
void CopyProgramDirectory(const fs::path& from, const fs::path& to) {
    fs::create_directory(to);
    for (const char* name : kProgramFiles) fs::copy_file(from / name, to / name);
    fs::copy(from / "SAMPLES", to / "SAMPLES", fs::copy_options::recursive);
}

std::string ProcessorModel() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("model name", 0) != 0) continue;
        const size_t colon = line.find(':');
        if (colon != std::string::npos) return line.substr(line.find_first_not_of(' ', colon + 1));
    }
    return "unknown";
}

int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 0;
    return CPU_COUNT(&set);
}

double MegabytesPerSecond(uint64_t bytes, double seconds) {
    return seconds > 0 ? static_cast<double>(bytes) / kMegabyte / seconds : 0;
}

void PrintEncoderTable(const std::vector<bench::EncoderFigures>& rows) {
    std::printf("LZW encoding, whole processes (MB = 1,048,576 bytes; median of the runs)\n");
    std::printf("%-28s %6s %4s %13s %12s %15s %12s %11s %8s\n", "data", "size", "runs",
                "zandokh MB/s", "giflib MB/s", "zandokh/giflib", "zandokh out", "giflib out",
                "decodes");
    for (const bench::EncoderFigures& row : rows) {
        const double zandokh = MegabytesPerSecond(row.input_bytes, row.zandokh_seconds);
        const double giflib = MegabytesPerSecond(row.input_bytes, row.giflib_seconds);
        const std::string size =
            std::to_string(static_cast<int>(static_cast<double>(row.input_bytes) / kMegabyte)) +
            " MB";
        std::printf("%-28s %6s %4d %13.1f %12.1f %15.2f %9.0f KB %8.0f KB %8s\n",
                    row.data_set.c_str(), size.c_str(), row.runs, zandokh, giflib,
                    giflib > 0 ? zandokh / giflib : 0.0,
                    static_cast<double>(row.zandokh_output_bytes) / 1024.0,
                    static_cast<double>(row.giflib_output_bytes) / 1024.0,
                    row.problem.empty() ? "yes" : "NO");
    }
    std::printf(
        "zandokh out is the bare code stream (temp.lzw); giflib out the whole GIF file.\n"
        "zandokh/giflib above 1 means the encoder program is the faster one.\n\n");
}

void PrintConversionTable(const std::string& picture,
                          const std::vector<bench::ConversionFigures>& rows) {
    std::printf(
        "Whole scripted conversions of SAMPLES\\%s: start, dialog, load, view, save, quit\n",
        picture.c_str());
    std::printf("%-32s %4s %10s %10s %10s %5s\n", "view and output", "runs", "median ms", "fastest",
                "slowest", "ok");
    for (const bench::ConversionFigures& row : rows)
        std::printf("%-32s %4d %10.1f %10.1f %10.1f %5s\n", row.what.c_str(), row.runs,
                    row.median_seconds * 1000, row.fastest_seconds * 1000,
                    row.slowest_seconds * 1000, row.problem.empty() ? "yes" : "NO");
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    Arguments arguments;
    if (!ParseArguments(argc, argv, arguments)) {
        std::fprintf(stderr,
                     "usage: queldar_bench --programs DIR --giflib-encoder PATH "
                     "[--picture NAME.MAC]\n"
                     "DIR is an installed program directory with SAMPLES.\n");
        return 2;
    }
    if (const std::string missing = MissingFile(arguments); !missing.empty()) {
        std::fprintf(stderr, "queldar_bench: %s is missing\n", missing.c_str());
        return 2;
    }
    try {
        std::string problem;
        const bench::Pixels tile =
            bench::VgaViewOfPicture(arguments.programs / "SAMPLES" / arguments.picture, problem);
        if (!problem.empty()) {
            std::fprintf(stderr, "queldar_bench: %s\n", problem.c_str());
            return 2;
        }
        std::printf("QUELDAR benchmark\n");
        std::printf("machine: %s, %d processors\n", ProcessorModel().c_str(), UsableProcessors());
        std::printf("work files in %s\n", fs::temp_directory_path().c_str());
        std::printf("tile: the view V picture of SAMPLES\\%s (%d x %d, drawn in this process)\n\n",
                    arguments.picture.c_str(), tile.width, tile.height);

        const bench::ScratchDirectory scratch("run");
        const bench::EncoderPrograms encoders{arguments.programs / "zandokh.ovl",
                                              arguments.giflib_encoder};
        std::vector<bench::EncoderFigures> encoder_rows;
        for (const DataSize& size : kDataSizes) {
            const std::string tiled_name = "view V of " + arguments.picture + ", tiled";
            const std::pair<std::string, bench::Pixels> data_sets[] = {
                {"random 0..15", bench::RandomPixels(size.side, size.side, kRandomSeed)},
                {tiled_name, bench::Tiled(tile, size.side, size.side)}};
            for (const auto& [name, pixels] : data_sets) {
                std::fprintf(stderr, "encoding %s, %s ...\n", name.c_str(), size.name);
                encoder_rows.push_back(
                    bench::TimeEncoders(encoders, name, pixels, size.runs, scratch.path()));
            }
        }
        PrintEncoderTable(encoder_rows);

        const fs::path programs = scratch / "programs";
        CopyProgramDirectory(arguments.programs, programs);
        std::vector<bench::ConversionFigures> conversion_rows;
        for (const bench::ConversionCase& conversion : bench::ConversionCases()) {
            std::fprintf(stderr, "converting: %s ...\n", conversion.what.c_str());
            conversion_rows.push_back(
                bench::TimeConversion(programs, arguments.picture, conversion, kConversionRuns));
        }
        PrintConversionTable(arguments.picture, conversion_rows);

        int failures = 0;
        for (const auto& row : encoder_rows) {
            if (row.problem.empty()) continue;
            std::printf("FAILED %s: %s\n", row.data_set.c_str(), row.problem.c_str());
            ++failures;
        }
        for (const auto& row : conversion_rows) {
            if (row.problem.empty()) continue;
            std::printf("FAILED %s: %s\n", row.what.c_str(), row.problem.c_str());
            ++failures;
        }
        return failures == 0 ? 0 : 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "queldar_bench: %s\n", error.what());
        return 1;
    }
}
