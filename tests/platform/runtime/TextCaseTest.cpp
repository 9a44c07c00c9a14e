/*
 * Sets three families of text comparison side by side: ASCII folding, ordinal comparison without
 * case, and linguistic comparison by locale. The shared table runs each pair through all three, so
 * every row shows where they part. The other tests cover ordering, searching and case conversion,
 * including empty and overlong search texts.
 */
#include <gtest/gtest.h>

#include "platform/runtime/TextCase.h"

namespace zub {

TEST(TextCaseTest, AsciiFoldingLeavesOtherLettersAlone)
{
    EXPECT_EQ(AsciiUpperCase(L"abc\u00E4z"), L"ABC\u00E4Z");
    EXPECT_EQ(AsciiLowerCase(L"ABC\u00C4Z"), L"abc\u00C4z");
    EXPECT_TRUE(SameText(L"Settings.XML", L"settings.xml"));
    EXPECT_FALSE(SameText(L"\u00E4", L"\u00C4"));
    EXPECT_FALSE(SameText(L"abc", L"abcd"));
    EXPECT_LT(CompareText(L"abc", L"ABD"), 0);
    EXPECT_GT(CompareText(L"b", L"A"), 0);
    EXPECT_LT(CompareText(L"ab", L"ABC"), 0);
    // By character code small letters follow capitals, so a is greater than B; CompareText would
    // put it first.
    EXPECT_GT(CompareStr(L"a", L"B"), 0);
    EXPECT_TRUE(StartsText(L"/NOGUI", L"/nogui"));
    EXPECT_TRUE(EndsText(L"File.TXT", L".txt"));
    // The text comes first and the ending second; an ending longer than the text cannot match.
    EXPECT_FALSE(EndsText(L"lo", L"hello"));
    // The X at 1 is followed by b, so the match is xC at 3. An empty search text is found right
    // where the search starts.
    EXPECT_EQ(FindText(L"aXbxC", L"XC"), 3u);
    EXPECT_EQ(FindText(L"abc", L"", 2), 2u);
    EXPECT_EQ(FindText(L"abc", L"d"), std::wstring_view::npos);
}

TEST(TextCaseTest, TheThreeComparisonsTellDifferentTextsApart)
{
    const struct {
        const wchar_t *left, *right;
        bool ascii, ordinal, locale;
    } cases[] = {
        {L"File.TXT", L"file.txt", true, true, true},
        {L"\u00C4rger", L"\u00E4rger", false, true, true},
        {L"Stra\u00DFe", L"STRASSE", false, false, true}, // the linguistic comparison expands the sharp s
        {L"a\u00ADb", L"ab", false, false, true},         // a soft hyphen counts only ordinally
        {L"abc", L"abd", false, false, false},
    };
    for (const auto& [left, right, ascii, ordinal, locale] : cases) {
        EXPECT_EQ(SameText(left, right), ascii) << left;
        EXPECT_EQ(OrdinalSameText(left, right), ordinal) << left;
        EXPECT_EQ(LocaleSameText(left, right), locale) << left;
    }
    // Folding to capitals gives 00C4 against 00C5, hence less. The raw codes, 00E4 and 00C5, would
    // give the opposite.
    EXPECT_LT(OrdinalCompareText(L"\u00E4", L"\u00C5"), 0);
    EXPECT_GT(OrdinalCompareText(L"b", L"A"), 0);
}

TEST(TextCaseTest, LocaleCaseKnowsEveryLetter)
{
    // The sharp s stays as it is, since this conversion maps letter by letter and does not
    // lengthen the text.
    EXPECT_EQ(LocaleUpperCase(L"stra\u00DFe \u00E4\u00F6\u00FC"), L"STRA\u00DFE \u00C4\u00D6\u00DC");
    EXPECT_EQ(LocaleLowerCase(L"\u00C4RGER"), L"\u00E4rger");
    EXPECT_TRUE(LocaleSameText(L"\u00E4rger", L"\u00C4RGER"));
    EXPECT_EQ(LocaleCompareText(L"abc", L"ABC"), 0);
    EXPECT_NE(LocaleCompareStr(L"abc", L"ABC"), 0);
    // Linguistic order puts "a" and "A" together, before "b", unlike the ordinal one.
    EXPECT_LT(LocaleCompareStr(L"a", L"B"), 0);
    EXPECT_LT(LocaleCompareText(L"\u00E4", L"b"), 0);
    EXPECT_EQ(LocaleFind(L"Der \u00C4rger", L"\u00E4RGER", true), 4u);
    // The final argument asks to ignore case; without it the capital letter prevents a match.
    EXPECT_EQ(LocaleFind(L"Der \u00C4rger", L"\u00E4rger", false), std::wstring_view::npos);
    EXPECT_EQ(LocaleFind(L"abc", L"", true), 0u);
    EXPECT_EQ(LocaleFind(L"", L"a", true), std::wstring_view::npos);
}

} // namespace zub
