// What it costs to have outputs on the disk before they take their names, apart from making
// them: a thousand files of a view's GIF size, written as unnamed files by as many writers as
// processors (and by one) and named by a thread of their own as queldar convert names them,
// with no sync at all, with one syncfs for each group the namer takes (what convert does), and
// with an fdatasync of each file by its writer (what one picture alone does).
#pragma once

#include <filesystem>

#include "bench/run_series.h"

namespace bench {

struct DurabilityFigures {
    int files = 0, writers = 0;
    Series unsynced, grouped, each;              // `writers` at once
    Series unsynced_one, grouped_one, each_one;  // one writer
};

DurabilityFigures TimeDurability(const std::filesystem::path& work, int writers, int runs);

}  // namespace bench
