/*
 * Checks single patterns of the wildcard, regular expression and exact classes, mostly with tables
 * of text, subject and verdict. The typed text is first converted into a mask or compiled, then
 * matched against the part of the object that the target selects. Independent references confirm
 * the results: a plain recursive matcher and TMask for wildcards, std::regex for expressions.
 * Others feed long or hostile input to show that matching stays bounded, and TTestSubject and the
 * fake enumerator supply objects without a disk.
 */
#include "foundation/core/Exceptions.h"
#include "ntfs/patterns/ExactPattern.h"
#include "ntfs/patterns/RegExPattern.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/WinApi.h"
#include "support/FakeEnumerator.h"

#include <gtest/gtest.h>

#include <random>
#include <regex>

namespace zub {
namespace {

/// The shell's mask rules written the plain way, as an oracle for the compiled matcher: a recursive match per
/// mask, masks separated by ";" with leading blanks skipped, every letter folded, and a trailing "*.*" that takes
/// any rest.
bool OracleSingleMask(std::wstring_view pName, std::wstring_view pMask)
{
    // Holds for the rest of the mask as well. For the mask "*.*.*" the name read.me matches: the
    // first star takes "read", the dot its dot, and the remaining "*.*" takes "me". README has no
    // dot and fails before it gets here.
    if (pMask == L"*.*")
        return true;
    if (pMask.empty())
        return pName.empty();
    // Tries every length the star could take, from nothing to the whole name. The cost grows
    // steeply with the number of stars, so this suits only short names.
    if (pMask.front() == L'*')
        for (size_t skip = 0; skip <= pName.size(); ++skip)
            if (OracleSingleMask(pName.substr(skip), pMask.substr(1)))
                return true;
    // Reached with a star when no length fitted. For any other mask character an empty name is a
    // miss, so "?" needs a character: "a?c" does not match "ac".
    if (pMask.front() == L'*' || pName.empty())
        return false;
    // CharUpperW converts a single character when the pointer's high part is zero and the
    // character is in the low word, and returns it the same way; hence the casts in place of a
    // string address.
    const auto upper = [](wchar_t pChar) {
        return static_cast<wchar_t>(reinterpret_cast<uintptr_t>(::CharUpperW(reinterpret_cast<LPWSTR>(pChar))));
    };
    if (pMask.front() != L'?' && upper(pMask.front()) != upper(pName.front()))
        return false;
    return OracleSingleMask(pName.substr(1), pMask.substr(1));
}

bool OracleMask(std::wstring_view pName, std::wstring_view pMask)
{
    // A name matches if one of the masks does. For "*.log; *.tmp" and x.tmp the first mask misses,
    // then the blank before the second is removed and it hits. Empty masks are passed over, so
    // ";abc*" means just "abc*".
    while (true) {
        const size_t separator = pMask.find(L';');
        std::wstring_view single = pMask.substr(0, separator);
        while (!single.empty() && single.front() == L' ')
            single.remove_prefix(1);
        if (!single.empty() && OracleSingleMask(pName, single))
            return true;
        if (separator == std::wstring_view::npos)
            return false;
        // After a trailing semicolon the mask is empty; the next pass finds no separator and
        // returns false.
        pMask.remove_prefix(separator + 1);
    }
}

TEST(WildcardPatternTest, ConvertsTheTypedTextByTarget)
{
    using enum TPatternTarget;
    // Plain text gets a star at both ends. A semicolon at one end keeps the star away there, and
    // quotes keep both away. A full path that starts with a drive gets only the trailing star, and
    // file content stays as typed. A trailing "*.*" becomes "*.*.*", which demands a real dot, but
    // is still shown as typed.
    const struct {
        const wchar_t* text;
        TPatternTarget target;
        const wchar_t *converted, *shown;
    } cases[] = {
        {L"abc", ptaObjectName, L"*abc*", L"*abc*"},
        {L";abc", ptaObjectName, L";abc*", L";abc*"},
        {L"abc;", ptaObjectName, L"*abc;", L"*abc;"},
        {L"a*c", ptaFileName, L"a*c", L"a*c"},
        {L"*.*", ptaObjectName, L"*.*.*", L"*.*"},
        {L"x*.*", ptaFolderName, L"x*.*.*", L"x*.*"},
        {L"\"setup.exe\"", ptaObjectName, L"setup.exe", L"setup.exe"},
        {L"*.", ptaObjectName, L"*.", L"*."},
        {L"C:\\Windows", ptaFullPath, L"C:\\Windows*", L"C:\\Windows*"},
        {L"C:\\Windows\\", ptaFullPath, L"C:\\Windows\\*", L"C:\\Windows\\*"},
        {L"temp\\x", ptaFullPath, L"*temp\\x*", L"*temp\\x*"},
        {L"C:\\Temp\\*.log", ptaFullPath, L"C:\\Temp\\*.log", L"C:\\Temp\\*.log"},
        {L"*\\bin", ptaFullPath, L"*\\bin", L"*\\bin"},
        {L"a\\*.txt", ptaFullPath, L"*a\\*.txt", L"*a\\*.txt"},
        {L"abc", ptaFileContent, L"abc", L"abc"},
        {L"%ZUB_PATTERN_TEST%", ptaOwner, L"expanded", L"expanded"},
    };
    ::SetEnvironmentVariableW(L"ZUB_PATTERN_TEST", L"expanded");
    // The variable has to be set before this loop, as the last case expects its value in place of
    // the name.
    for (const auto& [text, target, converted, shown] : cases) {
        const TWildcardPattern pattern(text, target, TPatternType::ptyInclude);
        EXPECT_EQ(pattern.GetConvertedPattern(), converted) << text;
        EXPECT_EQ(pattern.ToString(), shown) << text;
    }
}

TEST(WildcardPatternTest, MatchesNamesAsTheOracleDoes)
{
    const struct {
        const wchar_t *text, *name;
        bool matches;
    } cases[] = {
        {L"abc", L"xxABCxx", true},
        {L"abc", L"ab-c", false},
        {L";abc", L"abcdef", true},
        {L";abc", L"xabc", false},
        {L"abc;", L"xabc", true},
        {L"abc;", L"abcx", false},
        {L"*.txt", L"Notes.TXT", true},
        {L"*.txt", L"notes.txt.bak", false},
        {L"*.*", L"README", false},
        {L"*.*", L"read.me", true},
        {L"\"setup.exe\"", L"SETUP.EXE", true},
        {L"\"setup.exe\"", L"mysetup.exe", false},
        {L"ärger", L"DER ÄRGER.txt", true},
        {L"σ", L"ΛΟΓΟΣ", true},
        {L"a?c", L"abc", true},
        {L"a?c", L"ac", false},
        {L"*a*a*a*a*a*b", L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", true},
        {L"*a*a*a*a*a*b", L"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
        {L"*.log; *.tmp", L"x.tmp", true},
    };
    for (const auto& [text, name, matches] : cases) {
        const TWildcardPattern pattern(text, TPatternType::ptyInclude);
        EXPECT_EQ(pattern.MatchesString(name), matches) << text << " on " << name;
        // The oracle gets the converted text, since the stars are added by the conversion. Running
        // it on the same table also checks the verdicts written there.
        EXPECT_EQ(OracleMask(name, pattern.GetConvertedPattern()), matches) << "oracle: " << text << " on " << name;
    }
}

TEST(WildcardPatternTest, NoExtensionModeWantsNoDotInTheLastComponent)
{
    // Taken literally, the mask "*." would want a name that ends in a dot. This mode instead
    // accepts names without any dot.
    const TWildcardPattern names(L"*.", TPatternType::ptyInclude);
    EXPECT_TRUE(names.EndsWithNoExtensionPattern());
    EXPECT_TRUE(names.MatchesString(L"readme"));
    EXPECT_FALSE(names.MatchesString(L"readme.txt"));
    // The dot in a.b belongs to a parent folder and does not count, nor does a trailing backslash
    // change the last component. The part before the star must still match, so the other folder
    // fails.
    const TWildcardPattern paths(L"C:\\a.b\\*.", TPatternTarget::ptaFullPath, TPatternType::ptyInclude);
    EXPECT_TRUE(paths.MatchesString(L"C:\\a.b\\readme"));
    EXPECT_TRUE(paths.MatchesString(L"C:\\a.b\\readme\\"));
    EXPECT_FALSE(paths.MatchesString(L"C:\\a.b\\readme.txt"));
    EXPECT_FALSE(paths.MatchesString(L"C:\\other\\readme"));
}

TEST(WildcardPatternTest, StarsOnLongNamesDoNotStall)
{
    const TWildcardPattern pattern(L"*a*a*a*a*a*b", TPatternType::ptyInclude);
    // The name has no "b", so a matcher that retries every way to share the letters among the
    // stars would practically never end. No clock is read; a stall shows as a test that does not
    // finish.
    const std::wstring name(30000, L'a');
    int matches = 0;
    for (int round = 0; round < 200; ++round)
        matches += pattern.MatchesString(name) ? 1 : 0;
    EXPECT_EQ(matches, 0);
}

TEST(RegExPatternTest, MatchesAnywhereAsStdRegexDoes)
{
    // There is no verdict column, because std::regex supplies it. For instance, "\d{3}" misses
    // a12b with its two digits and finds a123b.
    const struct {
        const wchar_t* expression;
        bool caseSensitive;
        const wchar_t* name;
    } cases[] = {
        {L"abc", false, L"xABCx"},    {L"abc", true, L"xABCx"},
        {L"^~", false, L"~tmp.doc"},  {L"\\d{3}", false, L"a12b"},
        {L"\\d{3}", false, L"a123b"}, {L"\\.log$", false, L"x.LOG"},
        {L"^a.c$", true, L"abc"},     {L"[0-9]+\\.txt", false, L"notes_2024.txt"},
    };
    for (const auto& [expression, caseSensitive, name] : cases) {
        TRegExPattern pattern(expression, TPatternType::ptyInclude);
        // Set after construction, so the setter has to affect an expression that already exists.
        pattern.SetCaseSensitive(caseSensitive);
        auto flags = std::regex_constants::ECMAScript;
        if (!caseSensitive)
            flags |= std::regex_constants::icase;
        // A search rather than a full match, as the pattern may hit anywhere in the name.
        const bool expected = std::regex_search(std::wstring(name), std::wregex(expression, flags));
        EXPECT_EQ(pattern.MatchesString(name), expected) << expression << " on " << name;
    }
}

TEST(RegExPatternTest, CatastrophicExpressionGivesUpInsteadOfStalling)
{
    // Forty letters can be split into groups in 2^39 ways, and the "!" makes each of them fail, so
    // plain backtracking would try them all. Giving up counts as no match.
    const TRegExPattern pattern(L"(a+)+$", TPatternType::ptyInclude);
    const std::wstring name = std::wstring(40, L'a') + L"!";
    for (int round = 0; round < 100; ++round)
        EXPECT_FALSE(pattern.MatchesString(name));
    // Having given up before must not spoil the pattern for later names.
    EXPECT_TRUE(pattern.MatchesString(L"aaa"));
}

TEST(RegExPatternTest, AnInvalidExpressionNeverMatchesAndSaysWhy)
{
    // The constructor does not throw on a bad expression. The pattern just matches nothing, not
    // even the same text, until SetPattern gives it a valid one.
    TRegExPattern pattern(L"(", TPatternType::ptyInclude);
    EXPECT_FALSE(pattern.IsCompiled());
    EXPECT_FALSE(pattern.MatchesString(L"("));
    std::wstring error;
    EXPECT_FALSE(pattern.IsValid(&error));
    EXPECT_FALSE(error.empty());
    pattern.SetPattern(L"a");
    EXPECT_TRUE(pattern.IsValid(&error));
}

TEST(PatternTest, EqualsComparesExpressionsExactly)
{
    const auto d = std::make_shared<TRegExPattern>(L"\\d", TPatternType::ptyInclude);
    const auto upperD = std::make_shared<TRegExPattern>(L"\\D", TPatternType::ptyInclude);
    EXPECT_FALSE(d->Equals(upperD.get(), false)) << "\\d and \\D are different expressions";
    const TWildcardPattern abc(L"ABC", TPatternType::ptyInclude);
    const TWildcardPattern lower(L"abc", TPatternType::ptyInclude);
    // Wildcard texts are equal regardless of case, unlike the expressions above. Class and type
    // must agree too, so the exact pattern and the exclude differ from abc.
    EXPECT_TRUE(abc.Equals(&lower, true));
    const TExactPattern exact(L"abc", TPatternType::ptyInclude);
    EXPECT_FALSE(abc.Equals(&exact, false));
    EXPECT_FALSE(abc.Equals(nullptr, false));
    // The second argument of Equals decides whether the active flag counts: without it the two are
    // equal, with it they are not.
    TWildcardPattern inactive(L"abc", TPatternType::ptyInclude);
    inactive.SetActive(false);
    EXPECT_TRUE(abc.Equals(&inactive, false));
    EXPECT_FALSE(abc.Equals(&inactive, true));
    const TWildcardPattern exclude(L"abc", TPatternType::ptyExclude);
    EXPECT_FALSE(abc.Equals(&exclude, false));
}

TEST(PatternTest, RefusesEmptyTextsAndUnknownValues)
{
    EXPECT_THROW(TWildcardPattern(L"", TPatternType::ptyInclude), EInvalidArgumentValue);
    TExactPattern pattern(L"x", TPatternType::ptyInclude);
    EXPECT_THROW(pattern.SetPattern(L""), EInvalidArgumentValue);
    // A refused text leaves the old one in place.
    EXPECT_EQ(pattern.GetPattern(), L"x");
    EXPECT_EQ(PatternTargetToString(TPatternTarget::ptaObjectName), L"File or Folder Name");
    EXPECT_EQ(PatternClassToString(TPatternClass::pcRegEx), L"Regular Expr.");
    // Values outside the enumeration throw instead of yielding some default text or pattern.
    EXPECT_THROW(PatternTypeToString(static_cast<TPatternType>(7)), EUnknownEnumException);
    EXPECT_THROW(
        CreatePattern(static_cast<TPatternClass>(9), L"x", TPatternTarget::ptaObjectName, TPatternType::ptyInclude),
        EUnknownEnumException);
}

TEST(PatternTest, MatchesAllOnlyWhereNothingIsRestricted)
{
    EXPECT_TRUE(TWildcardPattern(L"*", TPatternType::ptyInclude).MatchesAll());
    EXPECT_FALSE(TWildcardPattern(L"*", TPatternType::ptyExclude).MatchesAll());
    EXPECT_TRUE(TRegExPattern(L".*?", TPatternType::ptyExclude).MatchesAll());
    // For an exact pattern the star is an ordinary character, so it restricts names to "*" itself.
    EXPECT_FALSE(TExactPattern(L"*", TPatternType::ptyInclude).MatchesAll());
    TExactPattern inactive(L"x", TPatternType::ptyInclude);
    // An inactive pattern restricts nothing, whatever its text.
    inactive.SetActive(false);
    EXPECT_TRUE(inactive.MatchesAll());
}

// Holds the path in a base class, because bases are built in the order they are listed and before
// all members. TPatternSubject receives a view into Path, which must already exist then; as a
// member of TTestSubject it would not.
struct TPathHolder {
    std::wstring Path;
};

/// An image entry: the full path is built from a fixed text, and counted.
class TTestSubject final : private TPathHolder, public TPatternSubject {
public:
    // The name is what follows the last backslash: "Q:\temp\temp.txt" gives "temp.txt". Without a
    // backslash rfind returns npos, adding one wraps to zero, and the whole text is the name.
    TTestSubject(std::wstring pFullPath, bool pIsFolder)
        : TPathHolder{std::move(pFullPath)},
          TPatternSubject(std::wstring_view(Path).substr(Path.rfind(L'\\') + 1), pIsFolder)
    {
    }
    int Builds = 0;

protected:
    std::wstring BuildFullPath() override
    {
        ++Builds;
        return Path;
    }
};

TEST(PatternTest, NameTargetsMatchImageEntriesWithoutTheDisk)
{
    using enum TPatternTarget;
    // File and folder targets match only their own kind. The parent targets ignore the entry's own
    // name, so "Q:\temp" has no match there. Owner and file content never match an image entry,
    // even where the path holds the text.
    const struct {
        TPatternTarget target;
        const wchar_t* path;
        bool isFolder, matches;
    } cases[] = {
        {ptaFileName, L"Q:\\temp\\temp.txt", false, true},
        {ptaFileName, L"Q:\\a\\temp", true, false},
        {ptaFolderName, L"Q:\\a\\temp", true, true},
        {ptaFolderName, L"Q:\\a\\temp.txt", false, false},
        {ptaParentFolderName, L"Q:\\temp\\x.doc", false, true},
        {ptaParentFolderName, L"Q:\\temp", true, false},
        {ptaAnyParentFolderName, L"Q:\\temp\\a\\b\\x", false, true},
        {ptaAnyParentFolderName, L"Q:\\a\\temp", true, false},
        {ptaObjectName, L"Q:\\a\\mytemp", true, true},
        {ptaFullPath, L"Q:\\a\\temp", false, true},
        {ptaOwner, L"Q:\\temp", false, false},
        {ptaFileContent, L"Q:\\temp", false, false},
    };
    for (const auto& [target, path, isFolder, matches] : cases) {
        // The patterns are excludes, yet the verdicts are plain hits: the type plays no part in
        // Matches. Its second argument turns the verdict round, also where the target does not
        // apply to the entry.
        const TWildcardPattern pattern(L"temp", target, TPatternType::ptyExclude);
        TTestSubject subject(path, isFolder);
        EXPECT_EQ(pattern.Matches(subject, false), matches) << std::wstring(EnumName(target)) << " on " << path;
        EXPECT_EQ(pattern.Matches(subject, true), !matches) << std::wstring(EnumName(target)) << " on " << path;
        // Two calls of Matches may build the path once at most, so the subject has to keep it.
        EXPECT_LE(subject.Builds, 1);
    }
}

TEST(PatternTest, WholeNameFindsAParentFolderOnlyAsAWholeComponent)
{
    // Case is ignored but the component must be complete: "Temp" finds the folder temp and not
    // Temporary.
    const TExactPattern pattern(L"Temp", TPatternTarget::ptaAnyParentFolderName, TPatternType::ptyInclude);
    EXPECT_TRUE(pattern.Matches(L"C:\\x\\temp\\y\\file.txt", false));
    EXPECT_FALSE(pattern.Matches(L"C:\\x\\Temporary\\file.txt", false));
    EXPECT_FALSE(pattern.Matches(L"C:\\x\\temp", false)) << "the object itself is no parent";
    const TWildcardPattern wildcard(L"tem?", TPatternTarget::ptaAnyParentFolderName, TPatternType::ptyInclude);
    EXPECT_TRUE(wildcard.Matches(L"C:\\x\\TEMP\\file.txt", false));
    EXPECT_FALSE(wildcard.Matches(L"C:\\file.txt", false)) << "the drive is no folder name";
}

TEST(PatternTest, MatchesEnumeratorObjectsByTarget)
{
    // The second entry has no owner, and its parent is Users rather than bob, so the first two
    // patterns hit only the file. The third, asked with the verdict turned round, gives false for
    // the file and true for the folder.
    TFakeEnumerator enumerator({{L"C:\\Users\\bob\\report.txt", 0x20, L"HOST\\bob"}, {L"C:\\Users\\bob", 0x10}});
    const TWildcardPattern owner(L"*\\bob", TPatternTarget::ptaOwner, TPatternType::ptyInclude);
    const TWildcardPattern parent(L"bob", TPatternTarget::ptaParentFolderName, TPatternType::ptyInclude);
    const TWildcardPattern fileName(L"*", TPatternTarget::ptaFileName, TPatternType::ptyExclude);
    ASSERT_TRUE(enumerator.Next());
    EXPECT_TRUE(owner.Matches(enumerator, false));
    EXPECT_TRUE(parent.Matches(enumerator, false));
    EXPECT_FALSE(fileName.Matches(enumerator, true));
    ASSERT_TRUE(enumerator.Next());
    EXPECT_FALSE(owner.Matches(enumerator, false));
    EXPECT_FALSE(parent.Matches(enumerator, false));
    EXPECT_TRUE(fileName.Matches(enumerator, true)) << "a file-name exclude does not match a folder";
}

TEST(PatternTest, FullPathCanBeReachedPrunesOnlyFoldersThatCannotLeadToAMatch)
{
    // A false answer lets a walk skip the folder with all below it, so it is right only if nothing
    // there can match. "C:\W?n\x" passes through Win but not through Wxx, and a folder below
    // System32 stays reachable since the star also spans backslashes. "temp" has no fixed start
    // and can be met anywhere.
    const struct {
        const wchar_t *text, *folder;
        bool reachable;
    } cases[] = {
        {L"C:\\Windows\\System32\\*.dll", L"C:\\Windows", true},
        {L"C:\\Windows\\System32\\*.dll", L"C:\\Program Files", false},
        {L"C:\\Windows\\System32\\*.dll", L"C:\\Windows\\System32\\drivers", true},
        {L"C:\\Win*\\x", L"C:\\Windows", true},
        {L"C:\\W?n\\x", L"C:\\Win", true},
        {L"C:\\W?n\\x", L"C:\\Wxx", false},
        {L"C:\\a\\b\\c", L"D:\\a", false},
        {L"temp", L"D:\\anything", true},
    };
    for (const auto& [text, folder, reachable] : cases) {
        const TWildcardPattern pattern(text, TPatternType::ptyInclude);
        EXPECT_EQ(pattern.FullPathCanBeReached(folder), reachable) << text << " below " << folder;
    }
}

TEST(WildcardPatternTest, TheLiteralSoughtFirstNeverChangesTheAnswer)
{
    // The fixed seed gives the same names in every run, so a failure can be repeated.
    std::mt19937 random(3);
    const std::wstring alphabet = L"abcxyzABCkK.-_ \u0131\u0130\u017F\u212A\u00E4\u00C4\u0434";
    // Fixed names that put such letters against the texts "IS" and "sx", whatever the random ones
    // turn out to be.
    std::vector<std::wstring> names{L"", L"x", L"\u0131s", L"\u017Fx", L"ABC", L"aBc.txt"};
    for (int index = 0; index < 3000; ++index) {
        std::wstring name;
        // Lengths run from 0 to 11, so empty names occur as well.
        for (size_t length = random() % 12; length > 0; --length)
            name.push_back(alphabet[random() % alphabet.size()]);
        names.push_back(std::move(name));
    }
    const std::vector<std::wstring> texts{L"abc",     L"*.txt", L"a*c.",    L"x?z",         L"ab*.*",
                                          L" bc*",    L"IS",    L"sx",      L"\u00E4b",     L"*",
                                          L"\"abc\"", L"ab*",   L"\"*bc\"", L"\"xy\u00E4\""};
    for (const auto& text : texts) {
        const TWildcardPattern pattern(text, TPatternType::ptyInclude);
        // TMask is the reference and works from the same converted text. With 14 texts and 3006
        // names this makes 42084 comparisons.
        const TMask mask(pattern.GetConvertedPattern());
        for (const auto& name : names) {
            EXPECT_EQ(pattern.MatchesString(name), mask.Matches(name)) << text << " on " << name;
        }
    }
}

} // namespace
} // namespace zub
