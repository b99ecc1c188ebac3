// Free space as DOS reports it: 512-byte sectors, the smallest power of two up to 64 sectors
// per cluster that keeps the free clusters at 65,535 or fewer, and whole clusters, at most
// 65,535. A drive with a capacity has the capacity less the sizes of the files under its
// root free; any other drive what the host has available. The used space is surveyed at the
// first question and then counted from the changes made on this PC (see space_ledger.h); a
// question asked outright, or the first after RecountUsedSpace, surveys again, cheaply.
#pragma once

#include <cstdint>
#include <string>

#include "pc/dos/dos.h"

namespace pc::dos {

FreeSpace DosFreeSpace(uint64_t free_bytes, uint64_t total_bytes);

struct DosState;

// The free bytes of drive `drive` (0 = A), which has a capacity: the capacity less the used
// bytes, measured once and kept in the ledger, never below 0.
uint64_t FreeBytesOfCapacity(DosState& state, int drive);

// Counts a change of `delta` bytes in the files of the drive that holds `host_path` (nothing
// for a drive without a capacity).
void CountChange(DosState& state, const std::string& host_path, int64_t delta);
void CountChange(DosState& state, int drive, int64_t delta);

}  // namespace pc::dos
