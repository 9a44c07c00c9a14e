/*
 * Checks the text helpers: splitting and joining, comparing, searching and replacing, escapes,
 * numbers and dates, and the scrambling of short values. Letters beyond ASCII run through the
 * tests because the helpers differ in how they fold case: by the locale, for a to z only, or not
 * at all. Most tests are tables of calls or inputs with expected results. Texts that depend on the
 * user's number and date format are built from the current settings, so that the tests hold under
 * other locales as well.
 */
#include "foundation/text/StringUtils.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/RegEx.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

std::vector<std::wstring> Split(std::wstring_view pText, wchar_t pDelimiter, wchar_t pQuote, bool pKeepQuotes,
                                bool pTrim)
{
    TStringList list;
    // The old entry must be gone from every result, which shows that SplitQuoted empties the list
    // before it fills it.
    list.Add(L"stale");
    SplitQuoted(pText, list, pDelimiter, pQuote, pKeepQuotes, pTrim);
    return list.ToVector();
}

using TTexts = std::vector<std::wstring>;

TEST(StringUtilsTest, SplitQuotedHonoursQuotesDelimitersAndTrimming)
{
    // A delimiter at the end opens one more, empty item: "a," gives "a" and "". An empty text
    // gives no item at all.
    const struct {
        std::wstring text;
        wchar_t delimiter;
        bool keepQuotes, trim;
        TTexts items;
    } cases[] = {
        {L"\"C:\\Program Files\\b.exe\" /LIMITTODIR \"D:\\My Folder\"",
         L' ',
         true,
         true,
         {L"\"C:\\Program Files\\b.exe\"", L"/LIMITTODIR", L"\"D:\\My Folder\""}},
        {L"a;b;", L';', false, false, {L"a", L"b", L""}},
        {L"a,,b", L',', false, false, {L"a", L"", L"b"}},
        {L"a,", L',', false, false, {L"a", L""}},
        {L"", L',', false, false, {}},
        // A doubled quote stands for one; a missing closing quote takes the rest.
        {L"\"say \"\"hi\"\"\",x", L',', false, false, {L"say \"hi\"", L"x"}},
        {L"\"open,rest", L',', false, false, {L"open,rest"}},
        // Inside an unquoted item a quoted section keeps its delimiter and its quotes.
        {L"a\"b,c\"d,e", L',', false, false, {L"a\"b,c\"d", L"e"}},
        // A quoted item followed by more text before the delimiter gives two items.
        {L"\"a\"b,c", L',', false, false, {L"a", L"b", L"c"}},
        // Trimming, and unquoting of what trimming bares.
        {L" \"a b\" , c ", L',', false, true, {L"a b", L"c"}},
        {L" \"a b\" , c ", L',', true, true, {L"\"a b\"", L"c"}},
        {L"\"\"\"a\"\" b\"", L',', false, true, {L"a b"}},
        {L"\"\"\"a\"\" b\"", L',', true, true, {L"\"\"a\" b\""}},
        {L"\u00C4 \"\u00DF x\"", L' ', false, false, {L"\u00C4", L"\u00DF x"}},
        // The path algebra splits at backslashes without quote character.
        {L"C:\\dir\\file", L'\\', false, false, {L"C:", L"dir", L"file"}},
    };
    for (const auto& [text, delimiter, keepQuotes, trim, items] : cases)
        EXPECT_EQ(Split(text, delimiter, L'"', keepQuotes, trim), items) << text;
    // A quote character of 0 turns quoting off, so the quote in "a"b" is ordinary text and the
    // backslash behind it separates.
    EXPECT_EQ(Split(L"a\"b\\c", L'\\', L'\0', false, false), (TTexts{L"a\"b", L"c"}));

    TStringList list;
    list.Add(L"kept");
    // SplitTrimmed appends, so "kept" stays in front. The empty part between the two bars is kept
    // as an item.
    SplitTrimmed(L"  a | b || c  ", list, L"|");
    EXPECT_EQ(list.ToVector(), (TTexts{L"kept", L"a", L"b", L"", L"c"}));
    // Here a delimiter at the end adds no empty item, unlike in SplitQuoted.
    EXPECT_EQ(CreateSplitTrimmedList(L"a|", L"|")->ToVector(), (TTexts{L"a"}));
    EXPECT_EQ(CreateSplitTrimmedList(L"a::b", L"::")->ToVector(), (TTexts{L"a", L"b"}));
    // An empty delimiter never separates; the whole text becomes the one item.
    EXPECT_EQ(CreateSplitTrimmedList(L"a|b", L"")->ToVector(), (TTexts{L"a|b"}));
    // A delimiter at the very start still separates an empty first part.
    EXPECT_EQ(CreateSplitTrimmedList(L"\tb", L"\t")->ToVector(), (TTexts{L"", L"b"}));
    EXPECT_EQ(CreateSplitTrimmedList(L" \t ", L"|")->ToVector(), TTexts{});

    TStringList joined{L"a", L"b c"};
    EXPECT_EQ(JoinQuoted(joined, L", ", L"'"), L"'a', 'b c'");
    EXPECT_EQ(JoinQuoted(TStringList(), L", ", L"'"), L"");
    // Exactly one separator ends up between the parts, whether the left one ends with it, the
    // right one starts with it or neither does. An empty part brings no separator.
    EXPECT_EQ(ConcatWithSeparator(L"a\\", L"b", L"\\"), L"a\\b");
    EXPECT_EQ(ConcatWithSeparator(L"a", L"\\b", L"\\"), L"a\\b");
    EXPECT_EQ(ConcatWithSeparator(L"a", L"b", L"\\"), L"a\\b");
    EXPECT_EQ(ConcatWithSeparator(L"a", L"", L"\\"), L"a");
    EXPECT_EQ(ConcatWithSeparator(L"", L"b", L"\\"), L"b");
    EXPECT_EQ(ConcatWithSeparator(L"a", L"b", L""), L"ab");
    // "a AND" lacks the closing blank of " and ", so it does not end with the separator and gets
    // one. In the next line "a and " does end with " AND ", as case is ignored, and nothing is
    // added.
    EXPECT_EQ(ConcatWithSeparator(L"a AND", L"b", L" and "), L"a AND and b");
    EXPECT_EQ(ConcatWithSeparator(L"a and ", L"b", L" AND "), L"a and b");
}

/// The three kinds of comparison, told apart by letters beyond ASCII.
TEST(StringUtilsTest, OrdinalAsciiAndLocaleComparisonsDiffer)
{
    const std::wstring upperUmlaut = L"\u00C4pfel", lowerUmlaut = L"\u00E4pfel";
    // The Boolean at the end means something else in each function. True respects case in
    // StartsWithText and EndsWithText, but ignores it in ContainsSubText, by the locale, and in
    // TextEquals, for ASCII only. In StringsEqual 2 ignores enclosing quotes, and 3 ignores case
    // as well. An empty sub-text is never contained, yet every text ends with it.
    const struct {
        const char* what;
        bool actual, expected;
    } cases[] = {
        // The locale's comparison: with case a-umlaut is not A-umlaut, without case it is.
        {"starts, locale, no case", StartsWithText(upperUmlaut, L"\u00E4p", false), true},
        {"starts, locale, case", StartsWithText(upperUmlaut, L"\u00E4p", true), false},
        {"starts, locale, case, same", StartsWithText(lowerUmlaut, L"\u00E4p", true), true},
        {"starts, ASCII", StartsWithText(L"Hello", L"he", false), true},
        {"starts, ASCII, case", StartsWithText(L"Hello", L"he", true), false},
        {"contains, locale", ContainsSubText(L"gro\u00DFe \u00C4pfel", L"\u00E4PFEL", true), true},
        {"contains, ordinal", ContainsSubText(L"gro\u00DFe \u00C4pfel", L"\u00E4pfel", false), false},
        {"contains, empty", ContainsSubText(L"abc", L"", true), false},
        {"contains, empty, ordinal", ContainsSubText(L"abc", L"", false), false},
        // Ignoring ASCII case only: A-umlaut and a-umlaut stay different.
        {"ends, ASCII", EndsWithText(L"Hello", L"LLO", false), true},
        {"ends, ASCII, umlaut", EndsWithText(L"x\u00C4", L"\u00E4", false), false},
        {"ends, ordinal", EndsWithText(L"x\u00C4", L"\u00C4", true), true},
        {"ends, longer", EndsWithText(L"lo", L"hello", true), false},
        {"ends, empty", EndsWithText(L"lo", L"", true), true},
        {"equals, ASCII", TextEquals(L"ABC", L"abc", true), true},
        {"equals, ASCII, umlaut", TextEquals(upperUmlaut, lowerUmlaut, true), false},
        {"equals, ordinal", TextEquals(L"ABC", L"abc", false), false},
        {"equals, quotes and case", StringsEqual(L"\"abc\"", L"ABC", 3), true},
        {"equals, quotes only", StringsEqual(L"\"abc\"", L"ABC", 2), false},
        {"equals, quotes only, same case", StringsEqual(L"\"abc\"", L"abc", 2), true},
        {"enclosed", IsEnclosedBy(L"'a'", L"'"), true},
        {"regex ignores case", MatchesRegEx(L"^\u00E4p", upperUmlaut), true},
        {"regex no match", MatchesRegEx(L"^x", upperUmlaut), false},
        {"consists, empty", ConsistsOfChars(L"", L"ab"), true},
        {"consists", ConsistsOfChars(L"abba", L"ab"), true},
        {"consists, not", ConsistsOfChars(L"abc", L"ab"), false},
        {"wildcards", ContainsWildcards(L"a?b"), true},
        {"no wildcards", ContainsWildcards(L"ab"), false},
        {"any char", ContainsAnyChar(L"abc", L"xyc"), true},
        {"char", ContainsChar(L"abc", L'd'), false},
    };
    for (const auto& [what, actual, expected] : cases)
        EXPECT_EQ(actual, expected) << what;

    // Locale prefixes fold every letter; ASCII suffixes only a to z; ordinal suffixes nothing.
    EXPECT_EQ(TrimLeadingText(L"\u00E4\u00C4\u00E4abc", L"\u00C4"), L"abc");
    EXPECT_EQ(TrimLeadingText(L"xxXxabc", L"x"), L"abc");
    // An empty prefix would match again and again without shortening the text, so it has to leave
    // the text unchanged.
    EXPECT_EQ(TrimLeadingText(L"xxabc", L""), L"xxabc");
    EXPECT_EQ(TrimTrailingText(L"abcXX", L"X"), L"abc");
    // TrimTrailingText respects case even within ASCII, whereas RemoveTrailingText below ignores
    // it there.
    EXPECT_EQ(TrimTrailingText(L"abcXX", L"x"), L"abcXX");
    EXPECT_EQ(TrimTrailingText(L"X", L"XX"), L"X");
    EXPECT_EQ(RemoveTrailingText(L"file.TXT", L".txt"), L"file");
    EXPECT_EQ(RemoveTrailingText(L"gr\u00D6\u00DF", L"\u00F6\u00DF"), L"gr\u00D6\u00DF");
    EXPECT_EQ(RemoveLeadingText(L"\u00C4pfel", L"\u00E4"), L"pfel");
    // The capital umlaut already counts as the wanted prefix, so the text keeps its own spelling
    // and nothing is put in front.
    EXPECT_EQ(EnsureLeadingText(L"\u00C4pfel", L"\u00E4"), L"\u00C4pfel");
    EXPECT_EQ(EnsureLeadingText(L"pfel", L"\u00E4"), L"\u00E4pfel");
    // An empty text stays empty instead of becoming the bare prefix.
    EXPECT_EQ(EnsureLeadingText(L"", L"x"), L"");
    // Positions count from 1, and 0 means not found. The search starts at 3, so it passes over the
    // "X" at 2 and finds the "x" at 4.
    EXPECT_EQ(PosText(L"aXbxc", L"x", 3), 4u);
    EXPECT_EQ(PosText(L"\u00C4x", L"\u00E4", 1), 0u);
    EXPECT_EQ(ReplaceTextAll(L"\u00C4pfel und \u00E4pfel", L"\u00E4PFEL", L"Birnen"), L"Birnen und Birnen");
}

// Matches do not overlap when they are counted: "aaaa" holds "aa" at 1 and at 3, which makes 2.
// LastPos gives the start of the last one, 3.
TEST(StringUtilsTest, SearchesAndExtracts)
{
    EXPECT_EQ(CountSubText(L"aaaa", L"aa"), 2u);
    EXPECT_EQ(CountSubText(L"aaaa", L""), 0u);
    EXPECT_EQ(LastPos(L"aaaa", L"aa"), 3u);
    EXPECT_EQ(LastPos(L"abc", L"x"), 0u);
    EXPECT_EQ(CountChar(L"a.b.c", L'.'), 2u);
    // ExtractBeforeNthChar counts from 1: 2 cuts "a.b.c.d" at the second period. 0 cuts at the
    // first one, and a number above the count returns the whole text. ReplaceOrdinalAll goes
    // through the text once and does not search what it has inserted; otherwise "%max%" replaced
    // by "%max% 10" would never end. Two CR LF pairs in a row become one blank, while "\r\n\n\r"
    // becomes two dashes.
    const struct {
        std::wstring actual, expected;
    } cases[] = {
        {ExtractAfterLast(L"C:\\dir\\file.txt", L"\\"), L"file.txt"},
        {ExtractAfterLast(L"C:\\dir\\file.txt", L"."), L"txt"},
        {ExtractAfterLast(L"C:\\dir\\file.txt", L"/"), L"C:\\dir\\file.txt"},
        // A sub-text of several characters leaves nothing of itself behind.
        {ExtractAfterLast(L"a--b--c", L"--"), L"c"},
        {ExtractBeforeNthChar(L"a.b.c.d", L'.', 2), L"a.b"},
        {ExtractBeforeNthChar(L"a.b.c.d", L'.', 0), L"a"},
        {ExtractBeforeNthChar(L"a.b.c.d", L'.', 5), L"a.b.c.d"},
        {ExtractBeforeWildcard(L"C:\\dir\\*.txt"), L"C:\\dir\\"},
        {ExtractBeforeWildcard(L"abc"), L"abc"},
        {GetRegExGroupValue(L"(\\d+)-(\\d+)", L"x 12-34", 2), L"34"},
        {GetRegExGroupValue(L"(\\d+)-(\\d+)", L"x 12-34", 0), L"12-34"},
        {GetRegExGroupValue(L"(\\d+)", L"x 12", 5), L""},
        {GetRegExGroupValue(L"(\\d+)", L"none", 1), L""},
        {ReplaceLineBreaks(L"a\r\n\r\nb", L' '), L"a b"},
        {ReplaceOrdinalAll(L"%max% of %max%, %MAX%", L"%max%", L"%max% 10"), L"%max% 10 of %max% 10, %MAX%"},
        {ReplaceOrdinalAll(L"aaa", L"aa", L"b"), L"ba"},
        {ReplaceOrdinalAll(L"abc", L"", L"x"), L"abc"},
        {ReplaceLineBreaks(L"a\r\n\n\rb", L'-'), L"a--b"},
        {ReplaceInvalidXMLChars(L"a\uFDD0b\uFFFEc\uFFFF\uFDEF\uFDCF", L"?"), L"a?b?c??\uFDCF"},
        {ReplaceRegEx(L"Line A\nline b", L"^line (.)$", L"[$1]", false, false), L"[A]\n[b]"},
        {ReplaceRegEx(L"Line A\nline b", L"^line (.)$", L"[$1]", false, true), L"Line A\n[b]"},
        {ReplaceRegEx(L"a\nb", L"a.b", L"x", true, true), L"x"},
        {ReplaceRegEx(L"a\nb", L"a.b", L"x", false, true), L"a\nb"},
        {RemoveChars(L"a-b_c", L"-_"), L"abc"},
        {Spaces(3), L"   "},
        {Spaces(-1), L""},
        {EnsureEnclosingChar(L"a", L'"'), L"\"a\""},
        {EnsureEnclosingChar(L"", L'"'), L""},
        {EnsureTrailingChar(L"a\\", L'\\'), L"a\\"},
        {RemoveLeadingChar(L"\\a", L'\\'), L"a"},
        {RemoveTrailingChar(L"a\\", L'\\'), L"a"},
        {RemoveEnclosingChar(L"\"a\"", L'"'), L"a"},
        {RemoveEnclosingChar(L"\"", L'"'), L""},
        {RemoveEnclosingChar(L"\"a", L'"'), L"\"a"},
    };
    // Group 0 is the whole match, and a group the pattern lacks gives an empty text. In
    // ReplaceRegEx the first flag lets the period match a line break, the second respects case;
    // "^" and "$" match at each line in either case. For XML, U+FDD0 to U+FDEF, U+FFFE and U+FFFF
    // are replaced, and U+FDCF just below the range stays.
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, expected);
    // A pattern that cannot be compiled throws, unlike one that merely finds nothing.
    EXPECT_THROW(GetRegExGroupValue(L"(", L"x", 0), ERegularExpressionError);

    std::wstring text = L"one Two three";
    const std::wstring_view olds[] = {L"one", L"two"}, news[] = {L"two", L"2"};
    // The pairs are applied one after the other, each to the result of the one before: "one"
    // becomes "two", and then both "two" and "Two" become "2". A single pass would give "two 2
    // three".
    ReplaceTextPairs(text, olds, news);
    EXPECT_EQ(text, L"2 2 three");
    // Neither old text is left by now, so nothing changes.
    ReplaceAllTexts(text, olds, L"x");
    EXPECT_EQ(text, L"2 2 three");
    // Old and new texts belong together by index, so lists of different length are refused.
    EXPECT_THROW(ReplaceTextPairs(text, olds, std::span<const std::wstring_view>(news, 1)), EException);
}

TEST(StringUtilsTest, FormatEscapedReadsEscapesInOnePass)
{
    EXPECT_EQ(FormatEscaped(L"a\\tb\\Nc"), L"a\tb\nc");
    // The backslash of "\\" does not start another escape: "C:\\temp" stays a path.
    EXPECT_EQ(FormatEscaped(L"C:\\\\temp\\r"), L"C:\\temp\r");
    EXPECT_EQ(FormatEscaped(L"%s=%d\\n", L"x", 5), L"x=5\n");
    // A backslash at the very end has no letter to form an escape with and stays as it is.
    EXPECT_EQ(FormatEscaped(L"end\\"), L"end\\");
    // A placeholder without an argument throws rather than being printed.
    EXPECT_THROW(FormatEscaped(L"%d"), EConvertError);
}

TEST(StringUtilsTest, NumbersAndDatesOfTheUserLocale)
{
    const auto settings = TFormatSettings::Current();
    // The separator comes from the user's settings, so the grouped number is valid under any
    // locale. Only the flag admits it.
    const std::wstring grouped = std::wstring(L"1") + settings->ThousandSeparator + L"234";
    EXPECT_TRUE(IsNumeric(grouped, true));
    EXPECT_FALSE(IsNumeric(grouped, false));
    EXPECT_FALSE(IsNumeric(L"", true));
    EXPECT_TRUE(IsNumeric(L"\u0661\u0662", false)); // Arabic-Indic digits
    EXPECT_FALSE(IsNumeric(L"12a", true));

    EXPECT_DOUBLE_EQ(TextToFloatDef(L"  3,5 ", 0, L','), 3.5);
    // With the comma as decimal separator the period is invalid, and the default comes back.
    // Grouped digits are refused as well: "1,000.5" below gives the default 9.
    EXPECT_DOUBLE_EQ(TextToFloatDef(L"3.5", 0, L','), 0);
    EXPECT_DOUBLE_EQ(TextToFloatDef(L"-2.25e1", 0, L'.'), -22.5);
    EXPECT_DOUBLE_EQ(TextToFloatDef(L"1,000.5", 9, L'.'), 9);

    const wchar_t separator = settings->DateSeparator;
    // The date is written in the user's own short format and then read back, so its order of day
    // and month need not be known here.
    const std::wstring date = FormatDateTime(L"ddddd", EncodeDate(2015, 1, 2));
    double value = -1;
    EXPECT_TRUE(TryTextToDateTime(date, value)) << date;
    EXPECT_DOUBLE_EQ(value, EncodeDate(2015, 1, 2));
    // A path that holds a date is not a date.
    EXPECT_FALSE(TryTextToDateTime(L"C:\\" + date, value));
    // A failed conversion sets the value to 0; it still held the date read before.
    EXPECT_DOUBLE_EQ(value, 0);
    EXPECT_FALSE(TryTextToDateTime(L"2015", value));
    EXPECT_FALSE(TryTextToDateTime(std::wstring(L"ab") + separator + L"cd", value));
}

TEST(StringUtilsTest, ScrambledValuesComeBackUnderTheSameKeyOnly)
{
    // The fourth text has its length given, because a constructor without it would stop at the
    // leading zero byte. Bytes above 0x7F and a text of 300 characters are covered too.
    const std::string texts[] = {"", "a", "secret password", std::string("\0\xFF\x80zz", 5), std::string(300, 'x')};
    for (const uint32_t key : {0u, 1u, 4711u, 0xFFFFFFFFu}) {
        for (const std::string& text : texts) {
            const std::string hex = EncryptToHex(text, key);
            EXPECT_EQ(hex.size(), text.size() * 2);
            EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << hex;
            EXPECT_EQ(DecryptFromHex(hex, key), text);
            // An empty text gives empty hex under every key, so a wrong key could not be told from
            // the right one. For the largest key, key + 1 wraps around to 0.
            if (!text.empty()) {
                EXPECT_NE(DecryptFromHex(hex, key + 1), text);
            }
        }
    }
    // Repeated bytes do not show as repeated pairs.
    const std::string hex = EncryptToHex("aaaa", 7);
    // Two hex digits stand for one byte, so these are the pairs of the first two "a".
    EXPECT_NE(hex.substr(0, 2), hex.substr(2, 2));
    // An odd number of digits and characters that are not hex give an empty result instead of an
    // exception.
    EXPECT_EQ(DecryptFromHex("ABC", 7), "");
    EXPECT_EQ(DecryptFromHex("GG", 7), "");
    EXPECT_EQ(DecryptFromHex(EncryptToHex("Mixed", 9) + std::string(), 9), "Mixed");
}

} // namespace
} // namespace zub
