// DOS over real directories: a temporary directory is drive C: and the working directory,
// and helpers read and write its files on the host and through DOS.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "pc/dos/dos.h"
#include "pc/errors.h"
#include "support/temp_dir.h"

namespace dos_test {

using pc::dos::Dos;
using pc::dos::DriveMapping;

inline DriveMapping Mapping(const std::string& root, std::optional<uint64_t> capacity = {}) {
    return {root, capacity, true};
}

inline std::unique_ptr<Dos> MakeDos(std::map<char, DriveMapping> drives, const std::string& cwd) {
    std::string problem;
    auto dos = std::make_unique<Dos>(std::move(drives), cwd, problem);
    EXPECT_EQ(problem, "");
    return dos;
}

// The whole content of a file read through DOS, or nothing when it cannot be opened.
inline std::optional<std::string> ReadThrough(Dos& dos, const std::string& name) {
    uint16_t handle = 0;
    if (dos.Open(name, pc::dos::kRead, handle) != pc::dos::kOk) return std::nullopt;
    std::string content;
    char buffer[4096];
    uint16_t got = 0;
    while (dos.Read(handle, buffer, sizeof buffer, got) == pc::dos::kOk && got > 0)
        content.append(buffer, got);
    dos.Close(handle);
    return content;
}

// Creates a file through DOS with `content`.
inline uint16_t WriteThrough(Dos& dos, const std::string& name, const std::string& content) {
    uint16_t handle = 0;
    if (const uint16_t error = dos.Create(name, 0, handle); error != pc::dos::kOk) return error;
    uint16_t written = 0;
    dos.Write(handle, content.data(), static_cast<uint16_t>(content.size()), written);
    dos.Close(handle);
    return written == content.size() ? pc::dos::kOk : 0xFFFF;
}

// The numbered error that `work` raises, or 0.
template <typename Work>
int RaisedNumber(Work work) {
    try {
        work();
    } catch (const pc::NumberedError& error) {
        return error.number();
    }
    return 0;
}

class DosFixture : public ::testing::Test {
protected:
    DosFixture() : dos(MakeDos({{'C', Mapping(disk.str())}}, disk.str())) {}

    void Put(const std::string& relative, const std::string& content) {
        test_support::WriteFile(disk / relative, content);
    }
    std::string Text(const std::string& relative) {
        const auto bytes = test_support::ReadFile(disk / relative);
        return {bytes.begin(), bytes.end()};
    }
    // The names that a search lists, in order.
    std::vector<std::string> Listed(const std::string& pattern, uint8_t attribute = 0) {
        std::vector<std::string> names;
        for (uint16_t result = dos->FindFirst(pattern, attribute); result == pc::dos::kOk;
             result = dos->FindNext()) {
            names.push_back(dos->disk_transfer_area()->name());
        }
        return names;
    }

    test_support::TempDir disk;
    std::unique_ptr<Dos> dos;
};

}  // namespace dos_test
