// The numbers of the run-time errors that the environment's services raise.
#pragma once

namespace queldar {

enum RunTimeError : int {
    kIllegalFunctionCall = 5,
    kOutOfMemory = 7,
    kFileNotFound = 53,
    kDiskFull = 61,
    kBadFileName = 64,
    kDeviceUnavailable = 68,
    kPathFileAccessError = 75,
    kPathNotFound = 76,
};

}  // namespace queldar
