/*
 * These tests compare formatted text with exact expected results, check the errors for unsuitable
 * arguments, and show that the current settings apply when none are passed. The first two tests
 * pass English or German settings explicitly, so the user's locale does not affect them.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "support/TextSettings.h"

namespace zub {

TEST(FormatTest, ConvertsEachTypeAsTheSystemDoes)
{
    const TFormatSettings english = EnglishSettings();
    const int minusOne = -1;
    const int64_t big = 1234567890123;
    // Some results are easy to misjudge. An index also moves the position: after %0:s a plain %s
    // takes argument 1, which gives b a b. A star takes its number from the arguments, ahead of
    // the value. For %e the precision counts all digits, so %.3e gives -1.23E+004. Halves round
    // away from zero, 0.25 to 0.3, and a negative value that rounds to zero loses its sign.
    const struct {
        std::wstring actual, expected;
    } cases[] = {
        {Format(english, L"%s: %d", L"Files", 42), L"Files: 42"},
        {Format(english, L"%5d|%-5d|%.4d", 7, 7, -5), L"    7|7    |-0005"},
        {Format(english, L"%x %.4x %.2x", 255, 10, 0xABCu), L"FF 000A ABC"},
        {Format(english, L"%x %u", minusOne, minusOne), L"FFFFFFFF 4294967295"},
        {Format(english, L"%x", int64_t(-1)), L"FFFFFFFFFFFFFFFF"},
        {Format(english, L"%d", big), L"1234567890123"},
        {Format(english, L"%.0n", big), L"1,234,567,890,123"},
        {Format(english, L"%1.*n%s", 2, 0.9765625, L" KB"), L"0.98 KB"},
        {Format(english, L"%n", 1234.5), L"1,234.50"},
        {Format(english, L"%.1f %f", 0.25, -0.001), L"0.3 0.00"},
        {Format(english, L"%e", 1.5), L"1.50000000000000E+000"},
        {Format(english, L"%.3e", -12345.0), L"-1.23E+004"},
        {Format(english, L"%g %g", 0.1 + 0.2, 1e20), L"0.3 1E20"},
        {Format(english, L"%m", -3.5), L"($3.50)"},
        {Format(english, L"%.3s|%6s|%-6s|", L"abcdef", L"ab", L"ab"), L"abc|    ab|ab    |"},
        {Format(english, L"%1:s %0:s %s", L"a", L"b"), L"b a b"},
        {Format(english, L"%*d|%-*d|%.*d", 4, 1, 3, 2, 3, 3), L"   1|2  |003"},
        {Format(english, L"100%%"), L"100%"},
        {Format(english, L"%s%s", L'[', std::wstring(L"]")), L"[]"},
        {Format(english, L"%p", reinterpret_cast<const void*>(0x1234)), L"0000000000001234"},
        {Format(english, L"\\StringFileInfo\\%.4x%.4x\\%s", 0x0409, 0x04B0, L"FileVersion"),
         L"\\StringFileInfo\\040904B0\\FileVersion"},
        {Format(GermanSettings(), L"%.2n|%.2f", 1234567.125, 2.5), L"1.234.567,13|2,50"},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
}

TEST(FormatTest, RaisesConvertErrorOnBadSpecifiersAndArguments)
{
    const TFormatSettings english = EnglishSettings();
    // Returns the message of the error, or a marker text that matches none of the expected
    // messages, so a missing exception fails the comparison.
    const auto fails = [&](auto&&... pArgs) {
        try {
            Format(english, pArgs...);
        } catch (const EConvertError& error) {
            return error.Message();
        }
        return std::wstring(L"no error");
    };
    EXPECT_EQ(fails(L"%d", L"text"), L"Format '%d' invalid or incompatible with argument");
    EXPECT_EQ(fails(L"%s", 5), L"Format '%s' invalid or incompatible with argument");
    EXPECT_EQ(fails(L"%f", L"x"), L"Format '%f' invalid or incompatible with argument");
    // Running out of arguments has its own message, which quotes the whole format.
    EXPECT_EQ(fails(L"%d %d", 1), L"No argument for format '%d %d'");
    EXPECT_EQ(fails(L"%q", 1), L"Format '%q' invalid or incompatible with argument");
    EXPECT_EQ(fails(L"50%", 1), L"Format '50%' invalid or incompatible with argument");
    // A width given by a star must be an integer, so the text is refused before the number is
    // reached.
    EXPECT_EQ(fails(L"%*d", L"w", 1), L"Format '%*d' invalid or incompatible with argument");
}

TEST(FormatTest, UsesTheCurrentSettingsByDefault)
{
    // The scope replaces the process's current settings and puts the previous ones back when the
    // test ends.
    TCurrentSettingsScope scope(GermanSettings());
    EXPECT_EQ(Format(L"%.1n", 1234.25), L"1.234,3");
}

} // namespace zub
