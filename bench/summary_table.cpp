#include "bench/summary_table.h"

#include <cstdio>

namespace bench {
namespace {

std::string Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

std::string GoalText(const SummaryRow& row) {
    switch (row.goal) {
        case Goal::kAtLeast:
            return ">= " + Format("%.2f", row.goal_value);
        case Goal::kAtMost:
            return "<= " + Format("%.2f", row.goal_value);
        case Goal::kNone:
            break;
    }
    return "-";
}

std::string Verdict(const SummaryRow& row) {
    if (!row.problem.empty()) return "FAILED: " + row.problem;
    switch (row.goal) {
        case Goal::kAtLeast:
            return row.ratio >= row.goal_value ? "met" : "NOT MET";
        case Goal::kAtMost:
            return row.ratio <= row.goal_value ? "met" : "NOT MET";
        case Goal::kNone:
            break;
    }
    return "";
}

}  // namespace

std::string Milliseconds(double seconds) {
    return Format("%.2f ms", seconds * 1000);
}
std::string Megabytes(double kilobytes) {
    return Format("%.1f MB", kilobytes / 1024);
}
std::string MegabytesPerSecond(double bytes, double seconds) {
    return seconds > 0 ? Format("%.1f MB/s", bytes / (1024.0 * 1024.0) / seconds) : "-";
}

void PrintSummary(const std::vector<SummaryRow>& rows) {
    std::printf("Summary: each figure beside its peer, measured in this run\n");
    std::printf("%-58s %12s %18s %20s %8s  %s\n", "figure", "QUELDAR", "peer", "ratio", "goal", "");
    for (const SummaryRow& row : rows) {
        const std::string ratio = row.problem.empty() && row.goal != Goal::kNone
                                      ? Format("%.2f", row.ratio) + " " + row.ratio_name
                                      : "-";
        std::printf("%-58s %12s %18s %20s %8s  %s\n", row.figure.c_str(), row.ours.c_str(),
                    row.peer.c_str(), ratio.c_str(), GoalText(row).c_str(), Verdict(row).c_str());
    }
    std::printf("\n");
}

}  // namespace bench
