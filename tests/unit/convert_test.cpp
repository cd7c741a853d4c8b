/*
 * Pins down how text is read as a number and how a number is printed as text. Tables of cases feed
 * two parameterized fixtures, one for each direction, and every table is instantiated under its
 * own name so that a failure tells which group of rules broke. Results are compared exactly,
 * without a tolerance. Inputs that are easier to build than to list, such as runs of 400 zeros and
 * a sweep over byte pairs, have tests of their own.
 */
#include "console/convert.h"

#include <cmath>
#include <iomanip>
#include <limits>
#include <ostream>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace console {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct ReadCase {
    std::string_view text;
    double expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// the case type. Seventeen significant digits tell any two doubles apart, so near misses do not
// print alike.
void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << '"' << c.text << "\" -> " << std::setprecision(17) << c.expected;
}

class StringToNumberTest : public testing::TestWithParam<ReadCase> {};

TEST_P(StringToNumberTest, ReadsTheLeadingNumber) {
    const ReadCase& c = GetParam();
    // Exact: the reading must round correctly, as the compiler does for the
    // expected literal.
    EXPECT_EQ(StringToNumber(c.text), c.expected);
}

constexpr ReadCase kDecimalForms[] = {
    {"0", 0},
    {"7", 7},
    {"+7", 7},
    {"-7", -7},
    {"007", 7},
    {"1.2", 1.2},
    {"-2.5", -2.5},
    {".5", 0.5},
    {"-.5", -0.5},
    {"5.", 5},
    {".", 0},
    {"000.125", 0.125},
    {"0.1", 0.1},
    {"3.14159265358979", 3.14159265358979},
    {"123456789012345678901234567890", 123456789012345678901234567890.0},
};
INSTANTIATE_TEST_SUITE_P(Decimal, StringToNumberTest, testing::ValuesIn(kDecimalForms));

// E and D both start an exponent, in either case. A marker without digits counts for nothing, and
// a second marker or a point ends the reading: "1E2.5" stops after the 2 and gives 100. Without a
// digit before the marker the result is 0.
constexpr ReadCase kExponents[] = {
    {"1E2", 100},     {"1e2", 100},     {"1D2", 100},    {"1d2", 100},
    {"1E+2", 100},    {"1E-2", 0.01},   {"2.5E3", 2500}, {"-1.5D-3", -0.0015},
    {"1E", 1},        {"1E+", 1},       {"1E-", 1},      {"1E2E3", 100},
    {"1E2.5", 100},   {"E5", 0},        {".E5", 0},      {"0.000123E3", 0.123},
    {"123E-2", 1.23}, {"1E0010", 1e10},
};
INSTANTIATE_TEST_SUITE_P(Exponent, StringToNumberTest, testing::ValuesIn(kExponents));

// Blanks are skipped even inside a number, so "1 E 2" is 100. Tabs and newlines are skipped in
// front of it but end it once it has begun, while a carriage return or vertical tab stops the
// reading even in front.
constexpr ReadCase kBlanks[] = {
    {"   42", 42},    {"\t\n 42", 42}, {"1 2", 12}, {"- 5", -5}, {"1 . 5", 1.5}, {"1 E 2", 100},
    {"1E - 2", 0.01}, {"42   ", 42},   {"1\t2", 1}, {"1\n2", 1}, {"\r5", 0},     {"\v5", 0},
};
INSTANTIATE_TEST_SUITE_P(Blanks, StringToNumberTest, testing::ValuesIn(kBlanks));

// The literal "\xff" is kept apart from "5" because a hex escape would take the 5 as a further
// digit. The last case passes its length, 4, since a view made from the bare literal would end at
// the NUL and test no more than "12".
constexpr ReadCase kStops[] = {
    {"", 0},
    {"AB", 0},
    {"12AB", 12},
    {"1.2.3", 1.2},
    {"--5", 0},
    {"+-5", 0},
    {"-", 0},
    {"+", 0},
    {"1,5", 1},
    {"3-4", 3},
    {"1+2", 1},
    {"$5", 0},
    {"\xff"
     "5",
     0},
    {"7\xff", 7},
    {std::string_view("12\0"
                      "3",
                      4),
     12},
};
INSTANTIATE_TEST_SUITE_P(Stops, StringToNumberTest, testing::ValuesIn(kStops));

// Values up to FFFF are read as signed 16-bit numbers, larger ones as signed 32-bit numbers. So
// 8000 is 32768 - 65536 = -32768, 10000 is 65536 again, and FFFFFFFF is -1.
constexpr ReadCase kHexadecimal[] = {
    {"&H1F", 31},
    {"&h1f", 31},
    {"&H1fG", 31},
    {"&H 1 F", 31},
    {"  &HA", 10},
    {"&H", 0},
    {"&HG", 0},
    {"&H7FFF", 32767},
    {"&H8000", -32768},
    {"&HFFFF", -1},
    {"&H10000", 65536},
    {"&H7FFFFFFF", 2147483647},
    {"&H80000000", -2147483648.0},
    {"&HFFFFFFFF", -1},
    {"&H0000000000001F", 31},     // leading zeros hold no bits
    {"&H123456789", 0x12345678},  // the ninth digit would not fit
};
INSTANTIATE_TEST_SUITE_P(Hexadecimal, StringToNumberTest, testing::ValuesIn(kHexadecimal));

// The letter O may be left out, and an 8 ends the number. The last case has twelve digits: the
// first eleven make 2 * 8^10 = 2^31, which wraps to the lowest signed 32-bit value.
constexpr ReadCase kOctal[] = {
    {"&17", 15},
    {"&O17", 15},
    {"&o17", 15},
    {"&18", 1},
    {"&8", 0},
    {"&", 0},
    {"&O", 0},
    {"&-5", 0},
    {"&177777", -1},
    {"&37777777777", -1},
    {"&200000000000", -2147483648.0},  // 2^31; one more digit would not fit
};
INSTANTIATE_TEST_SUITE_P(Octal, StringToNumberTest, testing::ValuesIn(kOctal));

// Overflow gives an infinity with the number's sign and underflow gives zero. The 23-digit
// exponents would not fit a machine integer, and 0E999 must stay 0 although its exponent alone
// overflows. Because -0.0 equals 0, the negative underflow passes with either sign of zero.
constexpr ReadCase kExtremes[] = {
    {"1E308", 1e308},
    {"1.7976931348623157E308", std::numeric_limits<double>::max()},
    {"1E999", kInf},
    {"-1E999", -kInf},
    {"1E99999999999999999999999", kInf},
    {"1E-999", 0},
    {"-1E-999", 0},
    {"1E-99999999999999999999999", 0},
    {"0E999", 0},
};
INSTANTIATE_TEST_SUITE_P(Extremes, StringToNumberTest, testing::ValuesIn(kExtremes));

// Digits far past a double's range on their own must still meet the exponent
// that brings them back.
TEST(StringToNumberLongTest, LongDigitRunsMeetTheirExponent) {
    const std::string zeros(400, '0');
    EXPECT_EQ(StringToNumber(zeros + "7"), 7);
    // The digits alone stand for 1E400, past the largest double of about 1.8E308.
    EXPECT_EQ(StringToNumber("1" + zeros + "E-400"), 1);
    // The digits alone stand for 2.5E-401, which would underflow to 0 before the exponent could
    // count.
    EXPECT_EQ(StringToNumber("." + zeros + "25E401"), 2.5);
    EXPECT_EQ(StringToNumber("1" + zeros), kInf);
    EXPECT_EQ(StringToNumber("." + zeros + "1"), 0);
}

// The prefixes bring the reader to different points, such as after a sign and point or after an
// exponent marker, before two arbitrary bytes follow. ASSERT stops at the first NaN instead of
// reporting up to 65536 failures for a prefix.
TEST(StringToNumberBytesTest, NeverGivesNaN) {
    for (const std::string_view prefix : {"", "1", "-.", "1E", "&", "&H", "&O"}) {
        // The counter is an int because an unsigned char would wrap at 255 and never end the loop.
        for (int first = 0; first < 256; ++first) {
            for (int second = 0; second < 256; ++second) {
                std::string text(prefix);
                text += static_cast<char>(first);
                text += static_cast<char>(second);
                ASSERT_FALSE(std::isnan(StringToNumber(text))) << text;
            }
        }
    }
}

struct FormatCase {
    double value;
    std::string_view expected;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << std::setprecision(17) << c.value << " -> \"" << c.expected << '"';
}

class FormatNumberTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatNumberTest, PrintsShortestSevenDigitForm) {
    EXPECT_EQ(FormatNumber(GetParam().value), GetParam().expected);
}

// The place of the sign holds a blank or a minus, and a blank follows the number. No zero stands
// before the point, and negative zero prints like zero.
constexpr FormatCase kPlain[] = {
    {0, " 0 "},
    {-0.0, " 0 "},
    {-1, "-1 "},
    {23, " 23 "},
    {0.5, " .5 "},
    {2.5, " 2.5 "},
    {-0.25, "-.25 "},
    {0.1, " .1 "},
    {0.001, " .001 "},
    {0.000012, " .000012 "},
    {0.0000001, " .0000001 "},  // seven places after the point still fit
    {1500000, " 1500000 "},
    {1234567, " 1234567 "},
    {9999999, " 9999999 "},
    {-32768, "-32768 "},
};
INSTANTIATE_TEST_SUITE_P(Plain, FormatNumberTest, testing::ValuesIn(kPlain));

// Rounding to seven digits comes before the choice of form: 9999999.5 becomes 10000000, which has
// eight digits and so takes an exponent. Likewise 0.000123456789 would need ten places after the
// point once rounded.
constexpr FormatCase kRounded[] = {
    {123.456789, " 123.4568 "}, {1.0 / 3, " .3333333 "},
    {2.0 / 3, " .6666667 "},    {-2.0 / 3, "-.6666667 "},
    {99.999999, " 100 "},       {0.99999996, " 1 "},
    {9999999.4, " 9999999 "},   {9999999.5, " 1E+07 "},
    {1234568.5, " 1234569 "},  // half rounds up, not to even
    {1.00000049, " 1 "},        {0.000123456789, " 1.234568E-04 "},
};
INSTANTIATE_TEST_SUITE_P(Rounded, FormatNumberTest, testing::ValuesIn(kRounded));

// The exponent has a sign and at least two digits, and grows to three where needed, as in 1E+300.
constexpr FormatCase kExponentForm[] = {
    {10000000, " 1E+07 "},
    {12345678, " 1.234568E+07 "},
    {-123456789, "-1.234568E+08 "},
    {0.00000012, " 1.2E-07 "},  // eight places after the point
    {1e-10, " 1E-10 "},
    {-2.5e-20, "-2.5E-20 "},
    {1e38, " 1E+38 "},
    {1e300, " 1E+300 "},
    {std::numeric_limits<double>::max(), " 1.797693E+308 "},
};
INSTANTIATE_TEST_SUITE_P(ExponentForm, FormatNumberTest, testing::ValuesIn(kExponentForm));

// An infinity keeps its sign, but the sign bit of a NaN is not shown.
constexpr FormatCase kNotFinite[] = {
    {kInf, " Inf "},
    {-kInf, "-Inf "},
    {std::numeric_limits<double>::quiet_NaN(), " NaN "},
    {-std::numeric_limits<double>::quiet_NaN(), " NaN "},
};
INSTANTIATE_TEST_SUITE_P(NotFinite, FormatNumberTest, testing::ValuesIn(kNotFinite));

}  // namespace
}  // namespace console
