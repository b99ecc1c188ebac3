// Zeroed pages set aside in the program image for the first machine of a process: its RAM and
// its video card's memory come from here rather than from mmap, so that a start makes no
// mmap, and its end no munmap, for them. The kernel maps these pages on first touch and takes
// them back at exit as it does any zero-filled data of the program.
#pragma once

#include <cstddef>

namespace pc {

// One machine's worth: 1 MiB of RAM, the card's planes (256 KiB) and its linear bytes (64 KiB).
inline constexpr size_t kReservedPageBytes = (1024 + 256 + 64) * size_t{1024};

// `bytes` of reserved pages that no one has had before, whole pages of the host, or nullptr
// when too few are left. They are never handed out again, so they are still zero.
void* TakeReservedPages(size_t bytes);

}  // namespace pc
