// Free space as DOS reports it: 512-byte sectors, the smallest power of two up to 64 sectors
// per cluster that keeps the free clusters at 65,535 or fewer, and whole clusters, at most
// 65,535. A drive with a capacity has the capacity less the sizes of the files under its
// root free; any other drive what the host has available.
#pragma once

#include <cstdint>
#include <string>

#include "pc/dos/dos.h"

namespace pc::dos {

FreeSpace DosFreeSpace(uint64_t free_bytes, uint64_t total_bytes);

// The sizes of the regular files under `root`, all levels down, without following symbolic
// links. Throws error 57 when the host cannot read a directory.
uint64_t BytesOfFilesUnder(const std::string& root);

// The free bytes of a drive with a capacity: never below 0.
uint64_t FreeBytesOfCapacity(uint64_t capacity_bytes, const std::string& root);

}  // namespace pc::dos
