#include "converter/cli/mac_dates.h"

namespace queldar::cli {

std::optional<time_t> ModificationTime(const containers::Member& member) {
    if (!member.modified) return std::nullopt;
    const time_t as_if_utc =
        static_cast<time_t>(int64_t{*member.modified} - containers::kMacDateOfUnixEpoch);
    if (member.date_zone == containers::DateZone::Utc) return as_if_utc;
    // The Mac's wall clock: the same fields, read as this host's local time.
    struct tm fields {};
    if (!gmtime_r(&as_if_utc, &fields)) return std::nullopt;
    fields.tm_isdst = -1;
    const time_t local = mktime(&fields);
    if (local == static_cast<time_t>(-1)) return std::nullopt;
    return local;
}

std::string ModificationText(const containers::Member& member, bool iso) {
    const std::optional<time_t> time = ModificationTime(member);
    if (!time) return "";
    struct tm fields {};
    if (!localtime_r(&*time, &fields)) return "";
    char text[32];
    strftime(text, sizeof text, iso ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d %H:%M:%S", &fields);
    return text;
}

}  // namespace queldar::cli
