// One output written safely: under a temporary name in the output's own directory (created
// exclusively, never through a link), then renamed to its name once complete. Without
// --force an existing name is never replaced, not even one that appears while the file is
// written. The temporary file is removed on failure, on destruction and on interruption.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "converter/cli/interrupt_cleanup.h"

namespace queldar::cli {

class PendingOutput {
public:
    explicit PendingOutput(std::string path) : path_(std::move(path)) {}
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;
    ~PendingOutput() { Discard(); }

    // Each returns an empty text on success, else the reason.
    std::string Write(std::span<const uint8_t> bytes);
    std::string Publish(bool replace);  // "exists (use --force)" when the name is taken
    void Discard();
    const std::string& path() const { return path_; }

private:
    std::string path_;
    std::string temporary_;
    TemporaryName registered_;
};

// Whether something (a file, a link, a directory) already has the name.
bool NameTaken(const std::string& path);

// Writes all of `bytes` to a descriptor; an empty text on success.
std::string WriteAll(int fd, std::span<const uint8_t> bytes);

}  // namespace queldar::cli
