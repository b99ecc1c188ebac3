// The benchmark's closing table: each figure that QUELDAR's speed is held to, QUELDAR's
// number beside its peer's from the same run, their ratio, the goal and whether it is met.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace bench {

enum class Goal {
    kAtLeast,  // the ratio must reach the goal (a rate: higher is better)
    kAtMost,   // the ratio must stay at or below it (a time or a size)
    kNone,     // shown only
};

struct SummaryRow {
    SummaryRow(std::string figure_text, std::string ours_text, std::string peer_text)
        : figure(std::move(figure_text)), ours(std::move(ours_text)), peer(std::move(peer_text)) {}

    std::string figure;
    std::string ours, peer;  // as printed, units included; "-" when there is none
    double ratio = 0;        // the number the goal is about; ignored for kNone
    std::string ratio_name;  // what the ratio is: "x giflib", "ms", ...
    Goal goal = Goal::kNone;
    double goal_value = 0;
    std::string problem;  // a failed measurement: the row shows it instead of a verdict
};

void PrintSummary(const std::vector<SummaryRow>& rows);

// Figures as the table prints them.
std::string Milliseconds(double seconds);
std::string Megabytes(double kilobytes);
std::string MegabytesPerSecond(double bytes, double seconds);

}  // namespace bench
