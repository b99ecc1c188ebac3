/*
 * Checks the converter's arithmetic and text helpers: rounding, numbers as text, 16-bit words read
 * as unsigned, segment and offset folding, string functions and error numbers. Most tests walk
 * fixed inputs and results, while rounding is also held against the maths library and the word
 * conversions run over the whole 16-bit range. Refused calls are wrapped in ErrorOf, which gives
 * the raised error as a number to compare.
 */
#include "converter/machine/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "converter/machine/program_services.h"
#include "pc/errors.h"
#include "support/error_of.h"

namespace queldar {
namespace {

using test_support::ErrorOf;

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
    // Adding a half and flooring would pass 3.5 and -2.5 but give 3 for 2.5 and 11 for 10.5, so
    // the halves above an even number are the telling cases.
    const std::pair<double, int> cases[] = {{2.5, 2},    {3.5, 4},   {10.5, 10}, {11.5, 12},
                                            {31.5, 32},  {52.5, 52}, {-2.5, -2}, {0.4999, 0},
                                            {47.25, 47}, {-0.5, 0}};
    for (const auto& [value, expected] : cases) EXPECT_EQ(RoundHalfEven(value), expected) << value;
}

TEST(Rounding, FloorAndRemainder) {
    EXPECT_EQ(Floor(-0.5), -1);
    EXPECT_EQ(Floor(2.99), 2);
    // The remainder takes the dividend's sign, whatever the divisor's: -17 is -1 * 16 - 1, so the
    // result is -1 and not 15.
    EXPECT_EQ(Remainder(-17, 16), -1);
    EXPECT_EQ(Remainder(17, -16), 1);
    EXPECT_EQ(Remainder(65535, 16), 15);
}

// The converter rounds without the maths library; the library's own rounding (to nearest,
// halves to even, in the default mode) and floor are the judges, on quarters, on values a
// hair either side of the halves, and on larger magnitudes.
TEST(Rounding, AgreesWithTheMathsLibrary) {
    std::vector<double> values;
    for (int quarter = -4000; quarter <= 4000; ++quarter) {
        const double value = quarter / 4.0;
        values.insert(values.end(),
                      {value, std::nextafter(value, -1e9), std::nextafter(value, 1e9)});
    }
    for (const double large : {2147483646.5, -2147483646.5, 1073741825.5, -123456789.5})
        values.push_back(large);
    for (const double value : values) {
        // A cast to int32_t is undefined out of range, so the library's result is bounded first.
        // The floor of -2147483646.5 is -2147483647, which the strict bound skips, while its
        // rounding, -2147483646, is still compared.
        if (std::fabs(std::nearbyint(value)) < 2147483647.0) {
            EXPECT_EQ(RoundHalfEven(value), static_cast<int32_t>(std::nearbyint(value))) << value;
        }
        if (std::fabs(std::floor(value)) < 2147483647.0) {
            EXPECT_EQ(Floor(value), static_cast<int32_t>(std::floor(value))) << value;
        }
    }
}

TEST(NumberText, BlankOrMinusThenDigits) {
    EXPECT_EQ(NumberText(123456.0f), " 123456");
    EXPECT_EQ(NumberText(int32_t{-1}), "-1");
    EXPECT_EQ(NumberText(0.0f), " 0");
    EXPECT_EQ(NumberText(int32_t{0}), " 0");
    EXPECT_EQ(NumberText(9999999.0f), " 9999999");
    EXPECT_EQ(NumberText(368128.0f), " 368128");
    EXPECT_EQ(NumberText(int32_t{100}), " 100");
}

TEST(WordConversions, WordsReadAsUnsigned) {
    const std::pair<int16_t, float> cases[] = {
        {-1, 65535.0f}, {32767, 32767.0f}, {-32768, 32768.0f}, {0, 0.0f}, {-25536, 40000.0f}};
    for (const auto& [word, real] : cases) {
        // No word converts to -99, so an output left unwritten fails the comparison.
        float converted = -99;
        WordToReal(word, converted);
        EXPECT_EQ(converted, real) << word;
        int16_t back = 0;
        RealToWord(real, back);
        EXPECT_EQ(back, word) << real;
    }
}

TEST(WordConversions, EveryWordSurvivesTheRoundTrip) {
    // The counter is an int because an int16_t could not pass 32767 to end the loop.
    for (int value = -32768; value <= 32767; ++value) {
        const auto word = static_cast<int16_t>(value);
        float real = 0;
        WordToReal(word, real);
        int16_t back = 0;
        RealToWord(real, back);
        ASSERT_EQ(back, word);
    }
}

TEST(NormaliseFarAddress, FoldsTheOffsetBelowSixteen) {
    struct Case {
        uint16_t segment, offset, new_segment, new_offset;
    };
    // Whole sixteens of the offset move into the segment, keeping the linear address: 0x0122 adds
    // 0x12 to 0x3A2F, giving 0x3A41, and leaves 2. 0xFFFF arrives as -1 in an int16_t, so it must
    // be read as unsigned to add 0xFFF.
    const Case cases[] = {{0x3A2F, 0x0122, 0x3A41, 0x0002},
                          {0x1000, 0x0002, 0x1000, 0x0002},
                          {0x1000, 0xFFFF, 0x1FFF, 0x000F},
                          {0x1CB3, 0x0010, 0x1CB4, 0x0000}};
    for (const Case& c : cases) {
        auto segment = static_cast<int16_t>(c.segment);
        auto offset = static_cast<int16_t>(c.offset);
        NormaliseFarAddress(segment, offset);
        EXPECT_EQ(static_cast<uint16_t>(segment), c.new_segment);
        EXPECT_EQ(static_cast<uint16_t>(offset), c.new_offset);
    }
}

TEST(TextOperations, RefusedArgumentsRaiseFive) {
    EXPECT_EQ(ErrorOf([] { RightPart("abc", -1); }), 5);
    EXPECT_EQ(ErrorOf([] { MiddlePart("abc", 0, 1); }), 5);
    EXPECT_EQ(ErrorOf([] { FindText(0, "abc", "b"); }), 5);
    EXPECT_EQ(ErrorOf([] { CodeOf(""); }), 5);
    EXPECT_EQ(ErrorOf([] { Character(256); }), 5);
    EXPECT_EQ(ErrorOf([] { Blanks(-1); }), 5);
    EXPECT_EQ(RightPart("pic.MAC", 4), ".MAC");
    EXPECT_EQ(RightPart("ab", 4), "ab");
    EXPECT_EQ(MiddlePart("abcdef", 2, 3), "bcd");
    // Positions count from 1 and from the start of the text, not of the search: from 4, the second
    // "c" is still 6. 0 means not found.
    EXPECT_EQ(FindText(1, "abcabc", "c"), 3);
    EXPECT_EQ(FindText(4, "abcabc", "c"), 6);
    EXPECT_EQ(FindText(1, "abc", "x"), 0);
    EXPECT_EQ(UpperCase("a.mac\x82"), "A.MAC\x82");
}

TEST(RaiseError, OutOfRangeNumbersBecomeFive) {
    EXPECT_EQ(ErrorOf([] { RaiseError(0); }), 5);
    EXPECT_EQ(ErrorOf([] { RaiseError(256); }), 5);
    EXPECT_EQ(ErrorOf([] { RaiseError(109); }), 109);
    EXPECT_EQ(ErrorOf([] { RaiseError(255); }), 255);
}

}  // namespace
}  // namespace queldar
