/*
 * Sorts a host errno into one of two ways out: critical disk errors leave as a thrown
 * NumberedError, the rest return a DOS code. The call being made matters only for a missing name
 * and for errors not listed, so callers must pass the operation that failed and an errno saved
 * before another call changes it.
 */
#include "pc/dos/host_errors.h"

#include <cerrno>

#include "pc/dos/dos.h"
#include "pc/errors.h"

namespace pc::dos {

uint16_t DosErrorOf(int host_error, HostCall call) {
    switch (host_error) {
        case EROFS:
            throw NumberedError(kPermissionDenied);
        case EIO:
            throw NumberedError(kDeviceIoError);
        case ENOMEDIUM:
            throw NumberedError(kDiskNotReady);
        case EMEDIUMTYPE:
            throw NumberedError(kDiskMediaError);
        case ENOENT:
            // A create does not need the name to exist, so here a directory on the way is missing;
            // an open lacks the file itself.
            return (call == HostCall::kCreate || call == HostCall::kSearch) ? kPathNotFound
                                                                            : kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
        case ELOOP:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyOpenFiles;
        case EXDEV:
            return kNotSameDevice;
        case EBADF:
            return kInvalidHandle;
        // Refusals: permissions, a busy file, an existing name, a full directory.
        case EACCES:
        case EPERM:
        case EISDIR:
        case EEXIST:
        case ENOTEMPTY:
        case EBUSY:
        case ETXTBSY:
        case ENXIO:
        case ENODEV:
        case ENOSPC:
        case EDQUOT:
            return kAccessDenied;
        default:
            break;
    }
    // Anything else that goes wrong while moving data is the disk failing.
    if (call == HostCall::kRead || call == HostCall::kWrite) throw NumberedError(kDeviceIoError);
    // Outside reads and writes, an unlisted error counts as a refusal.
    return kAccessDenied;
}

}  // namespace pc::dos
