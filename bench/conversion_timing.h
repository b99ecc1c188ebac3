// Timing whole conversions as a user makes them: the installed converter started in its
// program directory with the keys of one conversion on standard input (no display), from the
// first key to the end of the program, the save with its seven processes included.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/run_series.h"

namespace bench {

enum class Output { Gif, MemoryImages, Nothing };

struct ConversionCase {
    std::string what;
    std::string view_keys;  // from the viewer menu until it shows again
    Output output;
    int picture_width = 0, picture_height = 0;  // of the GIF file
};

// Every view saved as a GIF, the memory-image export, and view V left with Esc (everything
// but the save).
std::vector<ConversionCase> ConversionCases();

struct ConversionFigures {
    std::string what;
    int runs = 0;
    double median_seconds = 0, fastest_seconds = 0, slowest_seconds = 0;
    uint64_t peak_resident_kb = 0;  // the largest of any run, the save's programs included
    std::string problem;            // empty when every run ended well and left the right files
};

// Runs the conversion of SAMPLES\`picture` once untimed, then `runs` times, in `programs`
// (a program directory that this benchmark may write in, drive C of the PC), and checks what
// each run left. `drive_bytes`, when not 0, makes drive C a disk of that capacity. Runs stop
// early once they have taken `enough_seconds` in all.
ConversionFigures TimeConversion(const std::filesystem::path& programs, const std::string& picture,
                                 const ConversionCase& conversion, int runs,
                                 uint64_t drive_bytes = 0, double enough_seconds = 60);

// One conversion as a case to time beside others (TimeSideBySide). Its keys go into
// `keys_file`, outside `programs`; each run clears up what the one before left.
TimedCase ConversionRun(const std::filesystem::path& programs, const std::string& picture,
                        const ConversionCase& conversion, const std::filesystem::path& keys_file);

}  // namespace bench
