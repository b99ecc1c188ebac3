#include "converter/gif/work_drive_lock.h"

#include <chrono>
#include <thread>

#include "converter/machine/environment.h"
#include "converter/machine/error_numbers.h"
#include "converter/machine/program_services.h"
#include "converter/machine/save_interruption.h"

namespace queldar {
namespace {

constexpr auto kLongestWait = std::chrono::seconds(10);
constexpr auto kLookAgainAfter = std::chrono::milliseconds(10);

}  // namespace

WorkDriveLock::WorkDriveLock(Environment& env, const WorkPlaces& places) {
    if (places.drive_prefix.empty()) return;
    const std::optional<std::string> directory = env.dos.HostDirectoryOf(places.raw_file);
    if (!directory || env.directory_lock.Holds(*directory)) return;
    const auto give_up = std::chrono::steady_clock::now() + kLongestWait;
    while (!lock_.Take(*directory)) {
        SaveInterruption::StopIfNoted();
        if (std::chrono::steady_clock::now() > give_up) RaiseError(kWorkDriveInUse);
        std::this_thread::sleep_for(kLookAgainAfter);
    }
}

}  // namespace queldar
