// A virtual X server (Xvfb) of the test's own, with a screen of a fixed size and depth, on a
// display number the server picks itself among the free ones, so that tests running side by
// side never share a screen. It is ended with the test.
#pragma once

#include <memory>
#include <string>

#include "support/temp_dir.h"
#include "support/x11/spawned_process.h"

namespace x11_test {

class XServer {
public:
    static constexpr int kScreenWidth = 1024;
    static constexpr int kScreenHeight = 768;

    XServer();
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool started() const { return !display_.empty(); }
    const std::string& problem() const { return problem_; }
    const std::string& display() const { return display_; }  // ":N"

    // What the server said on its standard output and error.
    std::string Log() const;

    // PlainEnvironment() with DISPLAY set to this server.
    std::vector<std::string> Environment() const;

private:
    std::string ReadDisplayNumber(int descriptor);

    test_support::TempDir dir_;
    std::unique_ptr<SpawnedProcess> process_;
    std::string display_;
    std::string problem_;
};

}  // namespace x11_test
