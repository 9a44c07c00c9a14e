/*
 * Covers pattern lists from text to verdict: lines are parsed into patterns with a class, type,
 * target and active flag, and the list then combines them into one answer for a path, a string or
 * an enumerated object. Includes are grouped by target and excludes can veto. Further tests cover
 * what copying, comparing, removing duplicates and storing preserve. The options store has a
 * cursor that list calls start from and must put back, even when reading throws.
 */
#include "ntfs/patterns/PatternList.h"
#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/StringList.h"
#include "support/FakeEnumerator.h"
#include "support/MemoryOptionsStore.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(PatternListTest, ParsesTheTextFormAndWritesItBack)
{
    TPatternList list;
    // Six lines give five patterns, as the empty one is skipped. "(-)" marks an exclude, "<||" an
    // inactive pattern, and slashes a regular expression. Other text becomes a wildcard if it
    // holds one and an exact pattern if not. Outer blanks are dropped, and a text with a drive
    // path targets the full path.
    list.AddStrings(TStringList{L"(-)*.tmp", L"/^~.*$/i", L"<||*.bak", L"Thumbs.db", L"", L" C:\\Temp\\* "});
    ASSERT_EQ(list.Count(), 5);
    const struct {
        TPatternClass patternClass;
        TPatternType type;
        TPatternTarget target;
        bool active;
        const wchar_t* text;
    } expected[] = {
        {TPatternClass::pcWildcard, TPatternType::ptyExclude, TPatternTarget::ptaObjectName, true, L"*.tmp"},
        {TPatternClass::pcRegEx, TPatternType::ptyInclude, TPatternTarget::ptaObjectName, true, L"^~.*$"},
        {TPatternClass::pcWildcard, TPatternType::ptyInclude, TPatternTarget::ptaObjectName, false, L"*.bak"},
        {TPatternClass::pcExact, TPatternType::ptyInclude, TPatternTarget::ptaObjectName, true, L"Thumbs.db"},
        {TPatternClass::pcWildcard, TPatternType::ptyInclude, TPatternTarget::ptaFullPath, true, L"C:\\Temp\\*"},
    };
    for (int index = 0; index < list.Count(); ++index) {
        const IPattern& pattern = *list.Item(index);
        const auto& want = expected[index];
        EXPECT_EQ(pattern.PatternClass(), want.patternClass) << index;
        EXPECT_EQ(pattern.GetPatternType(), want.type) << index;
        EXPECT_EQ(pattern.GetPatternTarget(), want.target) << index;
        EXPECT_EQ(pattern.GetActive(), want.active) << index;
        EXPECT_EQ(pattern.GetPattern(), want.text) << index;
    }
    // The "i" after the closing slash turns case sensitivity off; without it, as in "(+)/abc/"
    // below, it is on.
    EXPECT_FALSE(dynamic_cast<const TRegExPattern&>(*list.Item(1)).CaseSensitive());

    // The old line must be gone afterwards, since AssignTo replaces the content. The lines written
    // carry neither type nor active state: "(-)*.tmp" comes back as "*.tmp" and "<||*.bak" as
    // "*.bak".
    TStringList lines{L"old"};
    list.AssignTo(&lines);
    EXPECT_EQ(lines.ToVector(),
              (std::vector<std::wstring>{L"*.tmp", L"/^~.*$/i", L"*.bak", L"Thumbs.db", L"C:\\Temp\\*"}));
    list.AssignTo(nullptr);

    TPatternList caseSensitive;
    caseSensitive.AddStrings(TStringList{L"(+)/abc/"});
    EXPECT_TRUE(dynamic_cast<const TRegExPattern&>(*caseSensitive.Item(0)).CaseSensitive());
}

TEST(PatternListTest, RefusesLinesThatLeaveNoPattern)
{
    // Unlike an empty line, which is skipped, blanks alone or a prefix with nothing behind it
    // throw.
    for (const wchar_t* line : {L"   ", L"/", L"(+)", L"(-)  ", L"<||"}) {
        TPatternList list;
        EXPECT_THROW(list.AddStrings(TStringList{line}), EInvalidArgumentValue) << "'" << line << "'";
    }
    TPatternList list;
    EXPECT_THROW(list.Add(L"x", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, static_cast<TPatternClass>(3)),
                 EUnknownEnumException);
}

TEST(PatternListTest, SplitsSearchTextAtSemicolonsOutsideQuotes)
{
    TPatternList list;
    // The quotes protect the semicolon and are then dropped, so the second part is a;b. It has no
    // wildcard and becomes an exact pattern.
    list.AddStrings(L"*.txt;\"a;b\";report", TPatternType::ptyInclude);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Item(1)->GetPattern(), L"a;b");
    EXPECT_EQ(list.Item(1)->PatternClass(), TPatternClass::pcExact);
    EXPECT_EQ(list.ToString(), L"(+)*.txt; (+)a;b; (+)report");
    EXPECT_EQ(list.ToString(true, {}, {TPatternType::ptyInclude}), L"*.txt; a;b; report");

    TExcludePatternList excludes;
    // Text without a prefix takes the list's default type, here exclude; an explicit "(+)" wins
    // over it.
    excludes.Assign(L"*.tmp;(+)keep");
    EXPECT_EQ(excludes.ToString(), L"(-)*.tmp; (+)keep");
    // The search ignores case and compares the text without its type prefix.
    EXPECT_EQ(excludes.IndexOf(L"KEEP"), 1);
    EXPECT_EQ(excludes.IndexOf(L"none"), -1);
}

TEST(PatternListTest, KeepsOneOfEqualPatternsAndCachesMatchesAll)
{
    TPatternList list(true, TPatternType::ptyInclude);
    EXPECT_TRUE(list.MatchesAll());
    EXPECT_TRUE(list.MatchesString(L"anything"));
    // The setting governs only MatchesString on the empty list; Matches still accepts any path as
    // long as no include exists.
    list.SetEmptyPatternListMatchesAll(false);
    EXPECT_FALSE(list.MatchesString(L"anything"));
    EXPECT_TRUE(list.Matches(L"C:\\anything")) << "a list without includes matches every path";

    list.Add(L"*", TPatternType::ptyInclude);
    auto inactive = std::make_shared<TWildcardPattern>(L"*", TPatternType::ptyInclude);
    inactive->SetActive(false);
    // Equal to the first pattern but for the active flag, so it is dropped. The active one stays,
    // and the list still matches all.
    list.Add(inactive);
    EXPECT_EQ(list.Count(), 1) << "Active is not considered";
    EXPECT_TRUE(list.MatchesAll());
    // MatchesAll was already asked and cached as true, so Add has to discard the cached answer.
    list.Add(L"*.tmp", TPatternType::ptyExclude);
    EXPECT_FALSE(list.MatchesAll());
    EXPECT_FALSE(list.Matches(L"C:\\x.tmp"));
    EXPECT_TRUE(list.MatchesString(L"x.tmp")) << "the string test asks every pattern, whatever its type";
    // With the only exclude switched off, "*" stands alone again. Activate must therefore discard
    // the cached answer as well.
    list.Activate({TPatternTarget::ptaObjectName}, {TPatternType::ptyExclude}, false);
    EXPECT_TRUE(list.MatchesAll());
    // If empty sets meant everything, this call would switch the "*.tmp" exclude back on and
    // MatchesAll would turn false.
    list.Activate({}, {}, true);
    EXPECT_TRUE(list.MatchesAll()) << "an empty set selects nothing";

    TPatternList expressions;
    // Were expressions compared without regard to case, the second would be dropped as a duplicate
    // of the first.
    expressions.AddStrings(TStringList{L"/\\d/", L"/\\D/"});
    EXPECT_EQ(expressions.Count(), 2) << "\\d and \\D are two patterns";
}

TEST(PatternListTest, IncludesOfEachGroupNeedAHitAndExcludesVeto)
{
    // The name and the owner form two groups, and each needs a hit. notes.txt of bob hits both;
    // notes.doc misses the name, other.txt misses the owner, and secret.txt hits both but is
    // vetoed by the exclude.
    TPatternList list;
    list.Add(L"*.txt", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    list.Add(L"*\\bob", TPatternTarget::ptaOwner, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    list.Add(L"secret*", TPatternTarget::ptaObjectName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    TFakeEnumerator files({
        {L"C:\\a\\notes.txt", 0x20, L"HOST\\bob"},
        {L"C:\\a\\notes.doc", 0x20, L"HOST\\bob"},
        {L"C:\\a\\other.txt", 0x20, L"HOST\\eve"},
        {L"C:\\a\\secret.txt", 0x20, L"HOST\\bob"},
    });
    std::vector<bool> verdicts;
    while (files.Next())
        verdicts.push_back(list.Matches(files, false));
    EXPECT_EQ(verdicts, (std::vector<bool>{true, false, false, false}));
}

TEST(PatternListTest, DecidesWhetherAWalkGoesOnBelowAFolder)
{
    using enum TPatternTarget;
    // The traversing flag is the answer when no pattern decides: a plain miss on "x" gives true in
    // the second case and false in the fourth. An unreachable full path gives false even while
    // traversing, whereas a reachable one that does not match the folder itself is no hit.
    const struct {
        const wchar_t* description;
        std::vector<std::tuple<const wchar_t*, TPatternTarget, TPatternType>> patterns;
        bool traversing, verdict;
    } cases[] = {
        {L"a matching folder-name include answers at once",
         {{L"doc?", ptaFolderName, TPatternType::ptyInclude}},
         false,
         true},
        {L"a file-name exclude never rejects a folder",
         {{L"docs", ptaFileName, TPatternType::ptyExclude}, {L"x", ptaObjectName, TPatternType::ptyInclude}},
         true,
         true},
        {L"a folder-name exclude rejects", {{L"docs", ptaFolderName, TPatternType::ptyExclude}}, true, false},
        {L"a non-matching include leaves it to the caller",
         {{L"x", ptaObjectName, TPatternType::ptyInclude}},
         false,
         false},
        {L"a full path that cannot be reached below",
         {{L"D:\\x\\*", ptaFullPath, TPatternType::ptyInclude}},
         true,
         false},
        {L"a full path that can", {{L"C:\\docs\\sub\\*", ptaFullPath, TPatternType::ptyInclude}}, false, false},
        {L"a matching file-name include is reached, so a later miss decides nothing",
         {{L"C:\\docs", ptaFullPath, TPatternType::ptyInclude}, {L"x", ptaObjectName, TPatternType::ptyInclude}},
         false,
         true},
    };
    for (const auto& [description, patterns, traversing, verdict] : cases) {
        TPatternList list;
        for (const auto& [text, target, type] : patterns)
            list.Add(std::make_shared<TWildcardPattern>(text, target, type));
        TFakeEnumerator folder({{L"C:\\docs", 0x10}});
        // The enumerator stands before its first entry until Next is called.
        ASSERT_TRUE(folder.Next());
        EXPECT_EQ(list.Matches(folder, traversing), verdict) << description;
    }
    TPatternList excludes;
    excludes.Add(L"doc*", TPatternType::ptyExclude);
    TFakeEnumerator folder({{L"C:\\docs", 0x10}, {L"C:\\x", 0x10}});
    ASSERT_TRUE(folder.Next());
    // The exclude "doc*" hits docs, so the walk stops there, while x is still entered.
    EXPECT_TRUE(excludes.StopTraversing(folder));
    ASSERT_TRUE(folder.Next());
    EXPECT_FALSE(excludes.StopTraversing(folder));
}

TEST(PatternListTest, SharesPatternsWhenCopiedAndComparesByContent)
{
    TExcludePatternList options;
    options.Assign(TStringList{L"*.tmp", L"<||*.bak", L"/^~/"});
    // The second argument leaves out inactive patterns, so "<||*.bak" is not copied and two of the
    // three remain.
    const TPatternList copy(options, true);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy.Item(0).get(), options.Item(0).get()) << "the pattern objects are shared";
    EXPECT_EQ(copy.Item(0)->GetPatternType(), TPatternType::ptyExclude);
    EXPECT_FALSE(TPatternList::Equals(&copy, &options, true)) << "lengths differ";
    // Copies all three patterns. Equals looks at the content, so it does not matter that one list
    // is an exclude list and the other is not.
    const TPatternList full(options, false);
    EXPECT_TRUE(TPatternList::Equals(&full, &options, false));
    EXPECT_TRUE(TPatternList::Equals(nullptr, nullptr, false));
    EXPECT_FALSE(TPatternList::Equals(&full, nullptr, false));
}

TEST(PatternListTest, RoundTripsThroughTheOptionsStore)
{
    TExcludePatternList list(true, TPatternType::ptyExclude);
    list.Assign(TStringList{L"*.tmp", L"<||Thumbs.db", L"/^\\d+$/", L"(+)C:\\Keep\\*"});
    TMemoryOptionsStore store;
    list.WriteProperties(store, L"Excludes");
    EXPECT_EQ(store.Depth(), 0u);
    ASSERT_TRUE(store.MoveToChildSection(L"Excludes", false));
    EXPECT_EQ(store.ReadObjectType(), L"TExcludePatternList");
    // Items are numbered from zero, so Item2 holds the third pattern, the regular expression.
    ASSERT_TRUE(store.MoveToChildSection(L"Item2", false));
    EXPECT_EQ(store.ReadObjectType(), L"TRegExPattern");
    EXPECT_TRUE(store.ReadBool(L"CaseSensitive", false));
    // ReadProperties looks for its section from the cursor's place, so the cursor has to go back
    // to the top first.
    store.MoveToFirstLevelSection();

    // Built with false, so the true checked below can only come from the store.
    TExcludePatternList read(false, TPatternType::ptyExclude);
    read.ReadProperties(store, L"Excludes");
    EXPECT_EQ(store.Depth(), 0u);
    EXPECT_TRUE(read.EmptyPatternListMatchesAll());
    EXPECT_TRUE(TPatternList::Equals(&read, &list, false));
    EXPECT_TRUE(dynamic_cast<const TRegExPattern&>(*read.Item(2)).CaseSensitive());

    // A missing section does not throw and does not keep the patterns read before; the list ends
    // up empty.
    read.ReadProperties(store, L"Missing");
    EXPECT_EQ(read.Count(), 0);

    ASSERT_TRUE(store.MoveToChildSection(L"Excludes", false));
    ASSERT_TRUE(store.MoveToChildSection(L"Item1", false));
    // Gives one stored item a class name no pattern has, so the next read fails in the middle of
    // the list, two sections deep.
    store.WriteObjectType(L"TFancyPattern");
    store.MoveToFirstLevelSection();
    try {
        read.ReadProperties(store, L"Excludes");
        FAIL() << "an unknown class was read";
    } catch (const EUnknownValueException& error) {
        EXPECT_EQ(error.Message(), L"Unknown pattern type \"TFancyPattern\".");
    }
    EXPECT_EQ(store.Depth(), 0u) << "the cursor is back where it was";
}

TEST(PatternListTest, ReadsTheOlderStringListForm)
{
    TMemoryOptionsStore store;
    ASSERT_TRUE(store.MoveToChildSection(L"Old", true));
    // In this form keywords stand among the patterns. "ClassName" and "EmptyPatternsMatchAll" must
    // not turn into patterns, so two of the four strings remain, and "*.tmp" takes the exclude
    // list's default type.
    store.WriteStrings(TStringList{L"ClassName", L"*.tmp", L"EmptyPatternsMatchAll", L"(+)keep"});
    store.WriteObjectType(L"TPatterns");
    store.MoveToParentSection();

    TExcludePatternList excludes;
    excludes.ReadProperties(store, L"Old");
    EXPECT_EQ(excludes.ToString(), L"(-)*.tmp; (+)keep");
}

} // namespace
} // namespace zub
