// A Mac file's dates for the host: as Unix time for the modification time of an output, as text
// for listings. Dates a Mac volume recorded are the Mac's local time, taken as this host's.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "converter/containers/member.h"

namespace queldar::cli {

std::optional<time_t> ModificationTime(const containers::Member& member);

// "2026-12-25 12:25:03" in local time, or empty where no date is recorded; with `iso`,
// "2026-12-25T12:25:03".
std::string ModificationText(const containers::Member& member, bool iso);

}  // namespace queldar::cli
