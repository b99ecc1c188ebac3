// HFS volumes made and read with Debian's hfsutils (hformat, hmkdir, hcopy, hattrib, hls,
// hdel), run as processes. hfsutils keeps its current volume in $HOME/.hcwd, so every volume
// has a home directory of its own and tests can run side by side.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/temp_dir.h"

namespace containers_test {

class HfsTools {
public:
    // A blank HFS volume of `kilobytes` in `image`, named `label`.
    HfsTools(std::filesystem::path image, uint64_t kilobytes, const std::string& label)
        : image_(std::move(image)) {
        std::filesystem::resize_file(Create(), kilobytes * 1024);
        Run("hformat", {"-l", label, image_.string()});
    }

    const std::filesystem::path& image() const { return image_; }

    void Mkdir(const std::string& mac_path) { Run("hmkdir", {mac_path}); }
    // Copies a host file in as raw data (its data fork), with the type and creator given.
    void CopyIn(const std::filesystem::path& host, const std::string& mac_path,
                const std::string& type = "", const std::string& creator = "") {
        Run("hcopy", {"-r", host.string(), mac_path});
        if (!type.empty()) Run("hattrib", {"-t", type, "-c", creator, mac_path});
    }
    void Delete(const std::string& mac_path) { Run("hdel", {mac_path}); }
    // Copies a file out: "-r" its data fork, "-m" MacBinary II, "-b" BinHex.
    std::vector<uint8_t> CopyOut(const std::string& mac_path, const std::string& mode = "-r") {
        const std::filesystem::path out = home_ / "out";
        std::filesystem::remove(out);
        Run("hcopy", {mode, mac_path, out.string()});
        return test_support::ReadFile(out);
    }
    // What `hls` prints for a folder, with the options given.
    std::string List(const std::vector<std::string>& options) { return Run("hls", options).out; }
    // Lets go of the volume, so that its image holds everything written.
    void Unmount() { Run("humount", {}); }

    test_support::ProcessResult Run(const std::string& tool, std::vector<std::string> arguments) {
        // hformat leaves its volume mounted; after humount, the next command mounts it again.
        if (!mounted_ && tool != "hformat") {
            const auto mounted = Raw("/usr/bin/hmount", {image_.string()});
            EXPECT_EQ(mounted.status, 0) << mounted.err;
        }
        mounted_ = tool != "humount";
        auto result = Raw("/usr/bin/" + tool, arguments);
        EXPECT_EQ(result.status, 0) << tool << ": " << result.err;
        return result;
    }

private:
    std::filesystem::path Create() {
        test_support::WriteFile(image_, std::vector<uint8_t>{});
        return image_;
    }
    test_support::ProcessResult Raw(const std::string& program,
                                    const std::vector<std::string>& arguments) {
        return test_support::RunProcess(program, arguments, home_.str(),
                                        {{"HOME", home_.str()}, {"TZ", "UTC"}}, "");
    }

    std::filesystem::path image_;
    test_support::TempDir home_;
    bool mounted_ = false;
};

}  // namespace containers_test
