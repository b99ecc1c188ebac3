// Host files for the chain of container readers, read in place: a disk image is mapped, never
// copied or unpacked to disk, so that only the blocks the readers touch are ever read. Standard
// input, which cannot be mapped, is read into memory up to a limit.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "converter/containers/member.h"

namespace queldar::archive {

// What a file of this kind is when it is not a regular file ("is a directory", "is a FIFO,
// not a file"); empty for a regular file.
std::string KindProblem(mode_t mode);

// Words for a system error number, in the caller's own terms.
using ErrorWords = std::function<std::string(int error_number)>;

// The bytes of the regular file at `path`: read when it is small, mapped when it is large
// (standard input for "-", read up to `largest_bytes`).
// Returns an empty text, or why not ("is a directory", or the error's words).
std::string ReadHostFile(const std::string& path, uint64_t largest_bytes,
                         containers::SharedBytes& bytes, const ErrorWords& words);

// What an AppleDouble file `._NAME` beside `path` says of it (type, creator, Mac name, dates,
// resource fork), where there is one that can be read.
std::optional<containers::Member> AppleDoubleBeside(const std::string& path);

}  // namespace queldar::archive
