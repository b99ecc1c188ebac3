#include "converter/cli/command_line.h"

#include <cstdio>
#include <string>
#include <vector>

#include "converter/cli/batch.h"
#include "converter/cli/convert_options.h"
#include "converter/cli/list_command.h"
#include "converter/cli/output_plan.h"
#include "converter/cli/usage.h"

namespace queldar::cli {
namespace {

int Usage(const std::string& complaint, const char* usage) {
    std::fprintf(stderr, "%s\n\n%s", complaint.c_str(), usage);
    return kUsageStatus;
}

int RunConvert(int argc, char** argv) {
    ConvertOptions options;
    if (const std::string problem = ParseConvertOptions(argc, argv, options); !problem.empty())
        return Usage("queldar convert: " + problem, kConvertUsage);
    if (options.help) {
        std::fputs(kConvertUsage, stdout);
        return 0;
    }
    std::vector<PlannedOutputs> plans;
    if (const std::string problem = PlanOutputs(options, plans); !problem.empty())
        return Usage("queldar convert: " + problem, kConvertUsage);
    return RunBatch(options, plans);
}

}  // namespace

int RunCommandLine(int argc, char** argv) {
    const std::string first = argv[1];
    if (first == "--help" || first == "-h") {
        std::fputs(kProgramUsage, stdout);
        return 0;
    }
    if (first == "--version") {
        std::fputs(kVersionText, stdout);
        return 0;
    }
    if (first == "convert") return RunConvert(argc - 1, argv + 1);
    if (first == "list") return RunList(argc - 1, argv + 1);
    return Usage("queldar: unknown argument \"" + first + "\"", kProgramUsage);
}

}  // namespace queldar::cli
