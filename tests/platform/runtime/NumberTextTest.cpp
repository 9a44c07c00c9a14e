/*
 * Checks the conversions between numbers and text, mostly with tables of inputs and expected
 * results that a loop runs through. The format settings are passed in explicitly, so the
 * separators come from the English or German settings of the test and not from the machine. The
 * rest covers rounding to whole numbers and comparing with a tolerance, where the cases sit right
 * at the limits.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/runtime/NumberText.h"
#include "support/TextSettings.h"

#include <cmath>
#include <limits>

namespace zub {

TEST(NumberTextTest, FloatToStrKeepsFifteenSignificantDigits)
{
    const TFormatSettings english = EnglishSettings();
    // Fifteen digits hide the binary noise: 0.1 + 0.2 is 0.30000000000000004 and comes out as 0.3.
    // The limits of plain notation lie between 123456789012345 and 1E15 at the top, and between
    // 0.0001 and 1E-5 at the bottom.
    const struct {
        double value;
        const wchar_t* text;
    } cases[] = {
        {0, L"0"},
        {0.1 + 0.2, L"0.3"},
        {1.0 / 3, L"0.333333333333333"},
        {2.0 / 3, L"0.666666666666667"},
        {-1234.5, L"-1234.5"},
        {123456789012345.0, L"123456789012345"},
        {1e15, L"1E15"},
        {1.5e20, L"1.5E20"},
        {0.00001, L"1E-5"},
        {0.0001, L"0.0001"},
        {-2.5e-7, L"-2.5E-7"},
        {9.9999999999999999e14, L"1E15"},
        {std::numeric_limits<double>::infinity(), L"INF"},
        {std::nan(""), L"NAN"},
    };
    for (const auto& [value, text] : cases) {
        EXPECT_EQ(FloatToStr(value, english), text) << value;
        // Infinity and NaN have no usable distance for a near comparison, so they are checked as
        // text only. For zero the tolerance is zero as well, which demands an exact result.
        if (std::isfinite(value)) {
            EXPECT_NEAR(StrToFloat(text, english), value, std::abs(value) * 1e-14) << text;
        }
    }
    EXPECT_EQ(FloatToStr(-1234.5, GermanSettings()), L"-1234,5");
}

TEST(NumberTextTest, FloatFormsRoundHalvesAwayFromZero)
{
    const TFormatSettings english = EnglishSettings();
    const TFormatSettings german = GermanSettings();
    // 0.125 is exact in binary and thus a real tie, which goes to 0.13. Rounding may add a digit
    // and a separator (999.995 gives 1,000.00) or use up the value, and then the minus sign goes
    // too (-0.004 gives 0.00). In the exponent form the first number counts significant digits and
    // the second is the least number of exponent digits: 4 and 0 turn 9.9996 into 1.000E+1.
    const struct {
        std::wstring actual, expected;
    } cases[] = {
        {FloatToStrF(0.125, TFloatFormat::Fixed, 15, 2, english), L"0.13"},
        {FloatToStrF(-0.125, TFloatFormat::Fixed, 15, 2, english), L"-0.13"},
        {FloatToStrF(2.675, TFloatFormat::Fixed, 15, 2, english), L"2.67"}, // 2.67499999... in binary
        {FloatToStrF(999.995, TFloatFormat::Number, 15, 2, english), L"1,000.00"},
        {FloatToStrF(5.0 * 1024, TFloatFormat::Number, 15, 0, english), L"5,120"},
        {FloatToStrF(-0.004, TFloatFormat::Number, 15, 2, english), L"0.00"},
        {FloatToStrF(1234567.891, TFloatFormat::Number, 15, 1, german), L"1.234.567,9"},
        {FloatToStrF(12.5, TFloatFormat::Currency, 15, 2, german), L"12,50 \u20AC"},
        {FloatToStrF(-12.5, TFloatFormat::Currency, 15, 2, german), L"-12,50 \u20AC"},
        {FloatToStrF(0, TFloatFormat::Exponent, 4, 2, english), L"0.000E+00"},
        {FloatToStrF(9.9996, TFloatFormat::Exponent, 4, 0, english), L"1.000E+1"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(NumberTextTest, FormatFloatFollowsPictures)
{
    const TFormatSettings english = EnglishSettings();
    // Sections separated by semicolons serve positive, negative and zero values. The zero section
    // is chosen after rounding: 0.001 with two decimals is 0.00 and prints "zero". A negative
    // section replaces the minus sign, hence (3.14). E+ writes the sign of a positive exponent as
    // well, and the percent sign is plain text that does not multiply.
    const struct {
        const wchar_t* picture;
        double value;
        const wchar_t* text;
    } cases[] = {
        {L"#,##0.00", 1234.5, L"1,234.50"},
        {L"#,##0.00", 0.5, L"0.50"},
        {L"#,##0", 1234567, L"1,234,567"},
        {L"0.###", 2.5, L"2.5"},
        {L"0.###", 2, L"2"},
        {L"#.##", 0.5, L".5"},
        {L"000", 7, L"007"},
        {L"0.00;(0.00)", -3.14159, L"(3.14)"},
        {L"0.00;;\"zero\"", 0.001, L"zero"},
        {L"0.0", -0.04, L"0.0"},
        {L"0.00E+00", 12345, L"1.23E+04"},
        {L"0.00E-00", 0.000123, L"1.23E-04"},
        {L"0.0E+0", 9.99, L"1.0E+1"},
        {L"\"Size: \"#,##0\" bytes\"", 2048, L"Size: 2,048 bytes"},
        {L"0%", 50, L"50%"},
    };
    for (const auto& [picture, value, text] : cases)
        EXPECT_EQ(FormatFloat(picture, value, english), text) << picture;
    EXPECT_EQ(FormatFloat(L"#,##0.00", 1234.5, GermanSettings()), L"1.234,50");
}

TEST(NumberTextTest, ParsesNumbersAndRefusesTheRest)
{
    const TFormatSettings english = EnglishSettings();
    const TFormatSettings german = GermanSettings();
    EXPECT_EQ(TryStrToFloat(L"  3.5 ", english), 3.5);
    EXPECT_EQ(TryStrToFloat(L"3,5", german), 3.5);
    EXPECT_EQ(TryStrToFloat(L"-.5e2", english), -50);
    EXPECT_EQ(TryStrToFloat(L"+1E-2", english), 0.01);
    // Group separators are refused on input although Number output writes them, and 1e999 is
    // refused because it overflows a double.
    for (const wchar_t* bad : {L"", L"  ", L"3,5", L"1,000.5", L"1e", L"e5", L"1.2.3", L"12abc", L"1e999", L"."})
        EXPECT_FALSE(TryStrToFloat(bad, english)) << bad;
    EXPECT_FALSE(TryStrToFloat(L"3.5", german));
    EXPECT_EQ(StrToFloatDef(L"x", 7, english), 7);
    try {
        StrToFloat(L"1,5x", english);
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), L"'1,5x' is not a valid floating point value");
    }

    EXPECT_EQ(TryStrToInt(L"42"), 42);
    EXPECT_EQ(TryStrToInt(L"  -17"), -17);
    EXPECT_EQ(TryStrToInt(L"$FF"), 255);
    EXPECT_EQ(TryStrToInt(L"0x10"), 16);
    EXPECT_EQ(TryStrToInt(L"-2147483648"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(TryStrToInt64(L"9223372036854775807"), std::numeric_limits<int64_t>::max());
    // Unlike a float, an integer may not have trailing blanks. 2147483648 is one past the largest
    // 32-bit value, though its negative is still accepted above. Full-width digits do not count as
    // digits.
    for (const wchar_t* bad : {L"", L"-", L"12 ", L"1.0", L"2147483648", L"0x", L"abc", L"\uFF11\uFF12"})
        EXPECT_FALSE(TryStrToInt(bad)) << bad;
    EXPECT_FALSE(TryStrToInt64(L"9223372036854775808"));
    EXPECT_EQ(StrToIntDef(L"x", -1), -1);
    try {
        StrToInt(L"12 ");
        FAIL();
    } catch (const EConvertError& error) {
        EXPECT_EQ(error.Message(), L"'12 ' is not a valid integer value");
    }
}

TEST(NumberTextTest, RoundsHalvesToEvenOrAway)
{
    // 4503599627370497 is 2^52 + 1, where neighbouring doubles lie 1 apart. Rounding by adding 0.5
    // would hit a tie there and give ...498, so this row catches that shortcut.
    const struct {
        double value;
        int64_t even, away;
    } cases[] = {
        {0.5, 0, 1},    {1.5, 2, 2},       {2.5, 2, 3}, {-2.5, -2, -3},
        {-3.5, -4, -4}, {2.4999999, 2, 2}, {7, 7, 7},   {4503599627370497.0, 4503599627370497, 4503599627370497},
    };
    for (const auto& [value, even, away] : cases) {
        EXPECT_EQ(RoundHalfEven(value), even) << value;
        EXPECT_EQ(RoundHalfAway(value), away) << value;
    }
    // The largest int64_t is about 9.22e18, so 1e19 has no result to return.
    EXPECT_THROW(RoundHalfEven(1e19), EConvertError);
    EXPECT_THROW(RoundHalfAway(std::nan("")), EConvertError);
}

TEST(NumberTextTest, ComparisonsCountNearValuesAsEqual)
{
    // An epsilon of 0 asks for the default tolerance, not for an exact comparison. A difference of
    // 1e-7 at 1e6 is the same relative distance as 1e-13 at 1, so both count as equal.
    const struct {
        double left, right, epsilon;
        int expected;
    } cases[] = {
        {1.0, 1.0 + 1e-13, 0, 0},   // within the default tolerance
        {1.0, 1.0 + 1e-9, 0, -1},   // beyond it
        {1e6, 1e6 + 1e-7, 0, 0},    // the tolerance grows with the magnitude
        {2.0, 1.0, 0, 1},           //
        {1.0, 1.0004, 0.001, 0},    // an explicit tolerance
        {1.0, 1.002, 0.001, -1},    //
        {-5.0, -5.0 - 1e-14, 0, 0}, // negative values
    };
    for (const auto& [left, right, epsilon, expected] : cases) {
        EXPECT_EQ(CompareValue(left, right, epsilon), expected) << left << " against " << right;
        // Both functions have to apply the same tolerance, or a pair could be equal for one and
        // ordered for the other.
        EXPECT_EQ(SameValue(left, right, epsilon), expected == 0) << left << " against " << right;
    }
}

} // namespace zub
