// Timing whole conversions as a user makes them: the installed converter started in its
// program directory with the keys of one conversion on standard input (no display), from the
// first key to the end of the program, the save with its seven processes included.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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
    std::string problem;  // empty when every run ended well and left the right files
};

// Runs the conversion of SAMPLES\`picture` once untimed, then `runs` times, in `programs`
// (a program directory that this benchmark may write in), and checks what each run left.
ConversionFigures TimeConversion(const std::filesystem::path& programs, const std::string& picture,
                                 const ConversionCase& conversion, int runs);

}  // namespace bench
