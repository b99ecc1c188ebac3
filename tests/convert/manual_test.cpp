// The manual page: well-formed for the manual formatter, and describing every option that
// `queldar convert --help` lists.
#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "convert/convert_run.h"

namespace {

const std::string kPage =
    (std::filesystem::path(test_support::BuiltProgram("QUELDAR_SOURCE_DIR")) / "docs" / "queldar.1")
        .string();

TEST(ManualPage, PassesTheFormattersLint) {
    test_support::TempDir dir;
    const auto lint = test_support::RunProcess(
        "/usr/bin/mandoc", {"-T", "lint", "-W", "warning", kPage}, dir.str(), {}, "");
    ASSERT_NE(lint.status, -1) << "mandoc is needed (tools/setup installs it)";
    EXPECT_EQ(lint.status, 0) << lint.out << lint.err;
    EXPECT_EQ(lint.out + lint.err, "");
}

TEST(ManualPage, DescribesEveryOptionOfTheHelp) {
    test_support::TempDir dir;
    const auto help = convert_test::RunQueldar({"convert", "--help"}, dir.path());
    ASSERT_EQ(help.status, 0);
    const auto bytes = test_support::ReadFile(kPage);
    const std::string page(bytes.begin(), bytes.end());
    const std::regex long_option("--([a-z-]+)");
    std::set<std::string> options;
    for (auto it = std::sregex_iterator(help.out.begin(), help.out.end(), long_option);
         it != std::sregex_iterator(); ++it)
        options.insert((*it)[1]);
    EXPECT_GE(options.size(), 8u);
    for (const std::string& option : options)
        EXPECT_NE(page.find(" -" + option), std::string::npos) << option;
}

}  // namespace
