#include "pc/reserved_pages.h"

#include <unistd.h>

#include <atomic>
#include <cstdint>

namespace pc {
namespace {

// Aligned to the largest page size of the hosts a build runs on, so that madvise can take
// whole pages of a buffer back wherever the buffer lies.
constexpr size_t kAlignment = 64 * 1024;
alignas(kAlignment) unsigned char reserved[kReservedPageBytes];
// The bytes not yet handed out. Counted down from a value other than zero, it lies among the
// program's initialised data, on a page the loader has written already, rather than on a
// page of its own that the first call would have the kernel map.
std::atomic<size_t> unused{kReservedPageBytes};

}  // namespace

void* TakeReservedPages(size_t bytes) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    if (bytes == 0 || page == 0 || page > kAlignment || bytes > kReservedPageBytes) return nullptr;
    const size_t whole = (bytes + page - 1) / page * page;
    size_t left = unused.load(std::memory_order_relaxed);
    do {
        if (whole > left) return nullptr;
    } while (!unused.compare_exchange_weak(left, left - whole, std::memory_order_relaxed));
    return reserved + (kReservedPageBytes - left);
}

}  // namespace pc
