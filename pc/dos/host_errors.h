// Host failures as DOS reports them. Most come back as a DOS error code; a few are critical
// disk errors that DOS raises at once as a numbered error: a read-only file system is a
// write-protected disk (70), a missing medium a drive that is not ready (71), a failed read
// or write a general failure (57).
#pragma once

#include <cstdint>

namespace pc::dos {

enum class HostCall { kOpen, kCreate, kDelete, kRename, kRead, kWrite, kSearch };

// The DOS error code for host errno `host_error` in `call`; throws pc::NumberedError for a
// critical disk error.
uint16_t DosErrorOf(int host_error, HostCall call);

}  // namespace pc::dos
