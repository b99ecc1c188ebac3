#include "bench/conversion_timing.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "bench/decode_check.h"
#include "bench/scratch_directory.h"
#include "bench/timed_process.h"

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr const char* kGifName = "out.gif";
constexpr const char* kImageName = "image";
constexpr uint64_t kScreenFileBytes = 64'007;  // 7-byte header and 320 x 200 bytes
constexpr uint64_t kPaletteFileBytes = 775;    // 7-byte header and 256 x 3 levels
const char* const kLeftovers[] = {kGifName,   "image.bld", "image.plt",
                                  "temp.raw", "temp.lzw",  "temp.gif"};

// The keys of one conversion on the hard disk: any key, [H]ard disk, set the path to SAMPLES
// and [C]ontinue, the picture, the GIF name, the memory-image option and its name, [Y]es,
// the view and its keys, then [Q]uit.
std::string ConversionKeys(const std::string& picture, const ConversionCase& conversion) {
    std::string keys = " hysamples\\\nc" + picture + "\n" + kGifName + "\n";
    keys += conversion.output == Output::MemoryImages ? std::string("y") + kImageName + "\n" : "n";
    return keys + "y" + conversion.view_keys + "q";
}

void RemoveLeftovers(const fs::path& programs) {
    std::error_code ignored;
    for (const char* name : kLeftovers) fs::remove(programs / name, ignored);
}

uint64_t SizeOf(const fs::path& path) {
    std::error_code error;
    const uint64_t size = fs::file_size(path, error);
    return error ? 0 : size;
}

// What the run must have left in the program directory.
std::string CheckOutput(const fs::path& programs, const ConversionCase& conversion) {
    std::string problem;
    switch (conversion.output) {
        case Output::Gif:
            if (!GifDecodesWithSize(programs / kGifName, conversion.picture_width,
                                    conversion.picture_height, problem))
                return std::string(kGifName) + ": " + problem;
            break;
        case Output::MemoryImages:
            if (SizeOf(programs / "image.bld") != kScreenFileBytes ||
                SizeOf(programs / "image.plt") != kPaletteFileBytes)
                return "no image.bld and image.plt of the right sizes";
            break;
        case Output::Nothing:
            if (fs::exists(programs / kGifName)) return "a GIF file without a save";
            break;
    }
    for (const char* work_file : {"temp.raw", "temp.lzw", "temp.gif"})
        if (fs::exists(programs / work_file)) return std::string(work_file) + " left behind";
    return "";
}

std::string Failure(const TimedRun& run) {
    if (!run.started) return "queldar: " + run.errors;
    std::string text = "queldar ended with status " + std::to_string(run.status);
    if (!run.errors.empty()) text += ": " + run.errors.substr(0, run.errors.find('\n'));
    return text;
}

}  // namespace

std::vector<ConversionCase> ConversionCases() {
    return {
        {"V   640x480, GIF 288x360", "v\n", Output::Gif, 288, 360},
        {"X   640x480, GIF 384x480", "x\n", Output::Gif, 384, 480},
        {"E   640x350, GIF 384x350", "e\n", Output::Gif, 384, 350},
        {"M   320x200, GIF 192x200", "m\n", Output::Gif, 192, 200},
        {"M   memory image .BLD/.PLT", "m\n", Output::MemoryImages},
        {"V   viewed, not saved (Esc)", "v\x1b", Output::Nothing},
    };
}

ConversionFigures TimeConversion(const fs::path& programs, const std::string& picture,
                                 const ConversionCase& conversion, int runs, uint64_t drive_bytes,
                                 double enough_seconds) {
    ConversionFigures figures;
    figures.what = conversion.what;
    const ScratchDirectory keys_directory("keys");  // outside the PC's drive C
    const fs::path keys = keys_directory / "keys";
    {
        std::ofstream out(keys, std::ios::binary | std::ios::trunc);
        out << ConversionKeys(picture, conversion);
    }
    EnvironmentChanges pc = {{"PC_DISPLAY", "none"}, {"PC_DRIVE_C", programs.string()}};
    if (drive_bytes != 0) pc["PC_DRIVE_C_SIZE"] = std::to_string(drive_bytes);

    std::vector<double> seconds;
    if (runs < 1) {
        figures.problem = "no runs";
        return figures;
    }
    for (int i = 0; i <= runs; ++i) {  // run 0 warms the caches and is not counted
        RemoveLeftovers(programs);
        std::optional<MeasuringMemory> measuring;  // in the untimed run
        if (i == 0) measuring.emplace();
        const TimedRun run = RunTimed(programs / "queldar", {}, programs, pc, keys);
        if (!run.started || run.status != 0) {
            figures.problem = Failure(run);
            return figures;
        }
        figures.problem = CheckOutput(programs, conversion);
        if (!figures.problem.empty()) return figures;
        figures.peak_resident_kb = std::max(figures.peak_resident_kb, run.peak_resident_kb);
        // A case too slow to run many times counts its first run, cold as it is.
        if (i > 0 || run.seconds > enough_seconds) seconds.push_back(run.seconds);
        if (run.seconds * (i + 1) > enough_seconds) break;
    }
    RemoveLeftovers(programs);
    figures.runs = static_cast<int>(seconds.size());
    figures.median_seconds = MedianSeconds(seconds);
    figures.fastest_seconds = *std::min_element(seconds.begin(), seconds.end());
    figures.slowest_seconds = *std::max_element(seconds.begin(), seconds.end());
    return figures;
}

TimedCase ConversionRun(const fs::path& programs, const std::string& picture,
                        const ConversionCase& conversion, const fs::path& keys_file) {
    {
        std::ofstream out(keys_file, std::ios::binary | std::ios::trunc);
        out << ConversionKeys(picture, conversion);
    }
    const EnvironmentChanges pc = {{"PC_DISPLAY", "none"}, {"PC_DRIVE_C", programs.string()}};
    TimedCase timed;
    timed.run_once = [=] {
        RemoveLeftovers(programs);
        return RunTimed(programs / "queldar", {}, programs, pc, keys_file);
    };
    timed.check = [=](const TimedRun& run) -> std::string {
        if (!run.started || run.status != 0) return Failure(run);
        return CheckOutput(programs, conversion);
    };
    return timed;
}

}  // namespace bench
