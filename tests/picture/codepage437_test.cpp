#include "pc/codepage437.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace pc {
namespace {

// The C library's own table of the code page is the independent reference. It turns codes
// 1 .. 31 and 127 into control codes, where the screen shows symbols, so those are left out.
TEST(CodePage437Test, AgreesWithTheCLibraryForPrintableCodes) {
    iconv_t convert = iconv_open("UTF-32LE", "CP437");
    ASSERT_NE(convert, reinterpret_cast<iconv_t>(-1)) << "the C library lacks CP437";
    for (int code = 32; code < 256; ++code) {
        if (code == 127) continue;
        char in[1] = {static_cast<char>(code)};
        unsigned char out[4] = {};
        char* in_at = in;
        char* out_at = reinterpret_cast<char*>(out);
        size_t in_left = 1, out_left = 4;
        ASSERT_NE(iconv(convert, &in_at, &in_left, &out_at, &out_left), static_cast<size_t>(-1));
        const char32_t expected = out[0] | out[1] << 8 | out[2] << 16 | char32_t{out[3]} << 24;
        EXPECT_EQ(Cp437ToUnicode(static_cast<uint8_t>(code)), expected) << "code " << code;
    }
    iconv_close(convert);
}

TEST(CodePage437Test, ScreenSymbolsAndTheWayBack) {
    EXPECT_EQ(Cp437ToUnicode(0), U'\0');
    EXPECT_EQ(Cp437ToUnicode(1), U'\u263A');     // smiling face
    EXPECT_EQ(Cp437ToUnicode(0x1F), U'\u25BC');  // down-pointing triangle
    EXPECT_EQ(Cp437ToUnicode(127), U'\u2302');   // house
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code);
    EXPECT_EQ(UnicodeToCp437(U'\x1B'), -1);    // a control code is no character of the screen
    EXPECT_EQ(UnicodeToCp437(U'\u20AC'), -1);  // the euro sign is not in the code page
}

}  // namespace
}  // namespace pc
