// Which directory a user's program directory is, from the environment.
#include "converter/home/user_program_directory.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>

namespace {

// Sets (or, with nullopt, unsets) one variable for the test's lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

struct Case {
    const char* name;
    std::optional<std::string> queldar_home, xdg_data_home, home;
    std::string expected;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class FromTheEnvironment : public ::testing::TestWithParam<Case> {};

TEST_P(FromTheEnvironment, ChoosesTheDirectory) {
    const Case& c = GetParam();
    ScopedVariable queldar_home("QUELDAR_HOME", c.queldar_home);
    ScopedVariable xdg("XDG_DATA_HOME", c.xdg_data_home);
    ScopedVariable home("HOME", c.home);
    EXPECT_EQ(queldar::home::UserProgramDirectory(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, FromTheEnvironment,
    ::testing::Values(Case{"QueldarHomeFirst", "/srv/q", "/x/data", "/home/u", "/srv/q"},
                      Case{"DataHome", std::nullopt, "/x/data", "/home/u", "/x/data/queldar"},
                      Case{"EmptyQueldarHomeIsUnset", "", "/x/data", "/home/u", "/x/data/queldar"},
                      Case{"RelativeDataHomeIgnored", std::nullopt, "data", "/home/u",
                           "/home/u/.local/share/queldar"},
                      Case{"HomeDefault", std::nullopt, std::nullopt, "/home/u",
                           "/home/u/.local/share/queldar"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
