#include "converter/containers/mac_roman.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace containers_test {
namespace {

// The C library's table of Mac OS Roman is the independent reference, for every code but two
// where it differs from Apple's own table, which we follow: 0xC6 is the increment sign
// U+2206 (the C library: the Greek capital delta), 0xF0 the Apple logo U+F8FF (the C library:
// a private-use code of its own).
TEST(MacRomanTest, AgreesWithTheCLibrary) {
    EXPECT_EQ(queldar::containers::MacRomanToUtf8("\xC6\xF0"), "\u2206\uF8FF");
    iconv_t convert = iconv_open("UTF-8", "MACINTOSH");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "the C library lacks MACINTOSH";
    for (int code = 1; code < 256; ++code) {
        if (code == 0xC6 || code == 0xF0) continue;
        char in[1] = {static_cast<char>(code)};
        char out[8] = {};
        char* in_at = in;
        char* out_at = out;
        size_t in_left = 1, out_left = sizeof out;
        ASSERT_NE(iconv(convert, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1))
            << "code " << code;
        EXPECT_EQ(queldar::containers::MacRomanToUtf8(std::string(1, static_cast<char>(code))),
                  std::string(out, sizeof out - out_left))
            << "code " << code;
    }
    iconv_close(convert);
}

}  // namespace
}  // namespace containers_test
