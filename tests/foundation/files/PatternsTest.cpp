#include "foundation/files/Patterns.h"

#include "foundation/files/FileFixture.h"
#include "platform/runtime/DispatchObject.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/ScopeGuard.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace zub {
namespace {

/// The given list separator for the process while it lives.
class TListSeparator {
public:
    explicit TListSeparator(wchar_t pSeparator)
    {
        TFormatSettings settings = *TFormatSettings::Current();
        settings.ListSeparator = pSeparator;
        TFormatSettings::SetCurrent(settings);
    }
    ~TListSeparator() { TFormatSettings::ResetCurrent(); }
};

std::vector<std::wstring> Entries(std::wstring_view pText)
{
    TPatterns patterns(L"p", false);
    patterns.AssignFromString(pText);
    return patterns.ToVector();
}

TEST(PatternsTest, MatchesAllAndNothingFollowTheEntries)
{
    TPatterns patterns(L"p", false);
    EXPECT_FALSE(patterns.MatchesAll());
    EXPECT_TRUE(patterns.MatchesNothing());
    EXPECT_FALSE(patterns.Matches(L"x"));
    patterns.SetEmptyPatternsMatchAll(true);
    EXPECT_TRUE(patterns.MatchesAll());
    EXPECT_FALSE(patterns.MatchesNothing());

    patterns.Add(L"<||*.txt");
    EXPECT_TRUE(patterns.MatchesAll()) << "only unchecked entries";
    patterns.Add(L"*.doc");
    EXPECT_FALSE(patterns.MatchesAll());
    EXPECT_FALSE(patterns.Matches(L"a.txt"));
    EXPECT_TRUE(patterns.Matches(L"A.DOC"));

    TPatterns star(L"s", false);
    star.Add(L"*");
    EXPECT_TRUE(star.MatchesAll());
    star.Add(L"");
    EXPECT_EQ(star.Count(), 1) << "an empty text is not stored";
    star.Add(L"*");
    EXPECT_EQ(star.Count(), 1) << "duplicates are ignored";
}

TEST(PatternsTest, MasksAreBuiltOncePerChange)
{
    SetEnvironmentVariableW(L"ZUB_PATTERN_EXT", L"log");
    TPatterns patterns(L"p", false);
    patterns.Add(L"windows");
    patterns.Add(L"*.*");
    patterns.Add(L"x?.%ZUB_PATTERN_EXT%");
    EXPECT_EQ(patterns.ConvertedPatterns().ToVector(),
              (std::vector<std::wstring>{L"*.*.*", L"windows", L"*\\windows\\*", L"*\\windows", L"x?.log"}));
    EXPECT_EQ(patterns.ConvertedPatternsText(), L"*.*.*;windows;*\\windows\\*;*\\windows;x?.log");
    EXPECT_TRUE(patterns.Matches(L"C:\\windows\\system32\\x"));
    EXPECT_TRUE(patterns.Matches(L"C:\\Windows"));
    EXPECT_TRUE(patterns.Matches(L"x1.LOG"));
    EXPECT_TRUE(patterns.Matches(L"a.b"));
    EXPECT_FALSE(patterns.Matches(L"readme"));

    // The converted masks live until the next change, and a change rebuilds them.
    const std::wstring* before = &patterns.ConvertedPatternsText();
    EXPECT_EQ(&patterns.ConvertedPatternsText(), before);
    patterns.Delete(patterns.IndexOf(L"*.*"));
    EXPECT_EQ(patterns.ConvertedPatternsText(), L"windows;*\\windows\\*;*\\windows;x?.log");
    EXPECT_FALSE(patterns.Matches(L"a.b"));
    SetEnvironmentVariableW(L"ZUB_PATTERN_EXT", nullptr);

    patterns.SetAutoWildcard(false);
    EXPECT_FALSE(patterns.Matches(L"C:\\windows\\system32\\x"));
    EXPECT_TRUE(patterns.Matches(L"WINDOWS"));
}

TEST(PatternsTest, NamesWithoutADotMatchTheNoDotMask)
{
    TPatterns patterns(L"p", false);
    patterns.AssignFromString(L"*. *.txt");
    const struct {
        std::wstring_view name;
        bool matches;
    } cases[] = {{L"readme", true}, {L"readme.txt", true}, {L"notes.txt", true}, {L"notes.doc", false}};
    for (const auto& [name, matches] : cases)
        EXPECT_EQ(patterns.Matches(name), matches) << std::wstring(name);

    EXPECT_TRUE(MatchesPatternText(L"readme", L"*."));
    EXPECT_FALSE(MatchesPatternText(L"readme.txt", L"*."));
    EXPECT_TRUE(MatchesPatternText(L"b.DOC", L"*.txt;*.doc"));
    EXPECT_FALSE(MatchesPatternText(L"c:\\doc\\b", L"*.txt;doc")) << "no automatic wildcards for a mask text";
    EXPECT_TRUE(MatchesPatternText(L"15", L"1*"));
    EXPECT_EQ(patterns.GetMatchingPattern(L"x.txt"), L"*.txt");
    EXPECT_EQ(patterns.GetMatchingPattern(L"x.doc"), L"");
}

TEST(PatternsTest, TextsSplitAtSeparatorsOrElseAtBlanks)
{
    const TListSeparator separator(L';');
    const struct {
        std::wstring_view text;
        std::vector<std::wstring> entries;
    } cases[] = {
        {L"a.txt, b.doc;c.xls", {L"a.txt", L"b.doc", L"c.xls"}},
        {L"a.txt b.doc", {L"a.txt", L"b.doc"}},
        {L"a.txt#9b.doc", {L"a.txt", L"b.doc"}},
        {L";;a b;,", {L"a b"}},
        {L"  ", {}},
        {L"*.*", {L"*.*"}},
    };
    for (const auto& [text, entries] : cases)
        EXPECT_EQ(Entries(text), entries) << std::wstring(text);
}

TEST(PatternsTest, LongTextsKeepEveryMask)
{
    // Far more than 9999 characters: no mask may be lost on the way.
    std::wstring text;
    for (int i = 0; i < 3000; ++i)
        text += L"*.e" + std::to_wstring(i) + L";";
    TPatterns patterns(L"p", false);
    patterns.AssignFromString(text);
    ASSERT_GT(text.size(), 20000u);
    EXPECT_EQ(patterns.Count(), 3000);
    EXPECT_TRUE(patterns.Matches(L"last.e2999"));
}

TEST(PatternsTest, CopiesCompareAndLeaveOutUncheckedEntries)
{
    TPatterns source(L"Types", true);
    source.AssignFromString(L"*.txt;<||*.bak;*.doc");
    source.SetAutoWildcard(false);
    EXPECT_EQ(source.DelimitedTextNoUnchecked(), L"*.doc;*.txt");
    EXPECT_EQ(source.SpaceText(), L"*.doc *.txt <||*.bak");

    const TPatterns copy(source);
    EXPECT_EQ(copy.Name(), L"Types");
    EXPECT_TRUE(copy.EmptyPatternsMatchAll());
    EXPECT_FALSE(copy.AutoWildcard());
    EXPECT_TRUE(copy.Equals(&source));
    EXPECT_FALSE(copy.Equals(nullptr));

    const TPatterns checked(source, true);
    EXPECT_EQ(checked.ToVector(), (std::vector<std::wstring>{L"*.doc", L"*.txt"}));
    EXPECT_FALSE(checked.Equals(&source));

    TStringList plain{L"B", L"a", L"b"};
    const TPatterns fromList(plain);
    EXPECT_EQ(fromList.ToVector(), (std::vector<std::wstring>{L"a", L"B"}));
    EXPECT_FALSE(fromList.EmptyPatternsMatchAll());
    EXPECT_TRUE(TCustomPatterns::PatternIsUnchecked(L"<||X"));
}

TEST(PatternsTest, IniSectionsHoldOneKeyPerEntry)
{
    const TFileScratch scratch;
    const std::wstring file = scratch / L"patterns.ini";
    TPatterns saved(L"p", false);
    saved.AssignFromString(L"zeta.txt;*.doc;Alpha Beta");
    saved.SaveToIniFile(file, L"Filter");

    TPatterns loaded(L"p", false);
    loaded.Add(L"stale");
    loaded.LoadFromIniFile(file, L"Filter");
    EXPECT_EQ(loaded.ToVector(), (std::vector<std::wstring>{L"*.doc", L"Alpha Beta", L"zeta.txt"}));

    saved.Delete(0);
    saved.SaveToIniFile(file, L"Filter");
    loaded.LoadFromIniFile(file, L"Filter");
    EXPECT_EQ(loaded.ToVector(), (std::vector<std::wstring>{L"Alpha Beta", L"zeta.txt"})) << "the section is replaced";

    loaded.LoadFromIniFile(file, L"Missing");
    EXPECT_TRUE(loaded.Empty());
}

TEST(PatternsTest, XmlNodeHoldsOneElementPerEntry)
{
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    const TScopeGuard uninitialise([] { CoUninitialize(); });
    const TDispatchObject document = TDispatchObject::Create(L"Msxml2.DOMDocument");
    ASSERT_TRUE(document.Call(L"loadXML", {TOleVariant(L"<Filters/>")}).AsBoolean());
    const TDispatchObject root = document.GetObject(L"documentElement");

    TPatterns patterns(L"Images", false);
    patterns.AssignFromString(L"*.png;<||*.gif;R&D");
    patterns.WriteToXMLNode(root);
    TPatterns empty(L"None", true);
    empty.WriteToXMLNode(root);

    // The set's own order, whatever the locale sorts first; the document escapes the texts.
    std::wstring expected = L"<Filters><Images>";
    for (std::wstring entry : patterns.ToVector()) {
        if (entry == L"R&D")
            entry = L"R&amp;D";
        else if (entry.starts_with(L'<'))
            entry.replace(0, 1, L"&lt;");
        expected += L"<pattern>" + entry + L"</pattern>";
    }
    expected += L"</Images><None/></Filters>";
    std::wstring xml = root.Get(L"xml").AsString();
    std::erase_if(xml, [](wchar_t c) { return c == L'\r' || c == L'\n' || c == L'\t'; });
    EXPECT_EQ(patterns.Count(), 3);
    EXPECT_EQ(xml, expected);
}

} // namespace
} // namespace zub
