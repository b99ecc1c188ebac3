// Running a real program under strace, which can fail a call (error=EIO), kill the process at
// it (signal=SIGKILL) or just log it, so that tests meet faults where they really happen.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"

namespace test_support {

// Whether strace can trace here at all (a container may forbid ptrace).
inline bool StraceWorks() {
    static const bool works = [] {
        if (!std::filesystem::exists("/usr/bin/strace")) return false;
        return RunProcess("/usr/bin/strace", {"-qq", "-o", "/dev/null", "/bin/true"}, "/", {}, "")
                   .status == 0;
    }();
    return works;
}

// The leak checker of a sanitizer build cannot work under ptrace: it would fail every program
// at its end.
inline std::string OptionsWithoutLeakCheck() {
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string options = sanitizer && *sanitizer ? std::string(sanitizer) + ":" : "";
    return options + "detect_leaks=0";
}

}  // namespace test_support
