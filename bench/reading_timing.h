// Reading a picture in this process: the plain unpacking the interactive program does, the
// picture reading of the command line (the check, and the search and mends of a damaged
// picture), and a whole conversion into view V as `queldar convert` makes it, of a
// well-formed picture and of damaged ones.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace bench {

struct ReadingRow {
    std::string what;
    int runs = 0;
    double median_seconds = 0, fastest_seconds = 0;
};

struct ReadingFigures {
    ReadingRow plain;                     // the well-formed picture unpacked as loaded
    std::vector<ReadingRow> readings;     // the well-formed picture first, then the damaged ones
    std::vector<ReadingRow> conversions;  // the same order
    std::string problem;
};

ReadingFigures TimeReading(const std::filesystem::path& picture, int runs);

}  // namespace bench
