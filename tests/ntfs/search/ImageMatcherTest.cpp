/*
 * Runs TImageMatcher over dictionaries filled with made-up names and compares its results with
 * slower, independent ways of finding the same entries. The fixture's tests share one random
 * volume, built once, with Search running the matcher and Oracle testing each entry one by one
 * with the shell, the standard regex library or the pattern itself. The two tests after them build
 * their own dictionaries, to reach names that lie side by side in memory, names spread over
 * several blocks, and layouts that changes have ended. Results are compared as whole sets or
 * sequences, so a missing, surplus or doubled hit fails.
 */
#include "ntfs/search/ImageMatcher.h"

#include "ntfs/index/FileDictionaryBuilder.h"
#include "ntfs/index/NameBlocks.h"
#include "platform/runtime/WinApi.h"

#include <gtest/gtest.h>
#include <shlwapi.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <tuple>

namespace zub {
namespace {

/// A volume of names made up here, its dictionaries, and every entry's path kept apart from them as the oracle's
/// own listing.
class ImageMatcherTest : public testing::Test {
protected:
    // FullPath has no trailing backslash, also for folders; the root is plain "N:".
    struct TEntry {
        std::wstring Name;
        std::wstring FullPath;
        bool Folder;
    };

    // Runs once before the first test of the suite. Of the 6000 steps every twelfth makes a
    // folder, which gives 500 folders and 5500 files besides the root.
    static void SetUpTestSuite()
    {
        fFolders = std::make_unique<TFolderDictionary>();
        fFiles = std::make_unique<TFileDictionary>();
        fEntries.clear();
        // Maps a folder's record to its path with a trailing backslash, so a child's path is just
        // this prefix plus its name. The root is entered here because AddFolder returns early for
        // it.
        std::map<int64_t, std::wstring> paths{{5, L"N:\\"}};
        AddFolder(5, 0, L"N:", paths);
        // "\u017Fetup" begins with a long s, whose upper case is an ASCII S: the scans must not rule it out.
        const wchar_t* words[] = {L"report", L"Notes", L"budget", L"IMG",       L"Ärger",
                                  L"setup",  L"x",     L"log",    L"\u017Fetup"};
        // The empty extension and the lone dot give names such as "x5" and "x5.", which the mask
        // "*." has to tell apart.
        const wchar_t* extensions[] = {L".txt", L".log", L".LOG", L".docx", L"", L".log.txt", L".tar.gz", L"."};
        // The fixed seed makes a failure repeatable.
        std::mt19937 random(7);
        std::vector<int64_t> folders{5};
        int64_t record = 100;
        for (int i = 0; i < 6000; ++i) {
            // A parent is drawn from the folders made so far, so its path is already known, and
            // the tree grows to varying depths.
            const int64_t parent = folders[random() % folders.size()];
            // With numbers below 500 a name can turn up twice, even in one folder, which is why
            // paths are compared as multisets.
            std::wstring name = std::wstring(words[random() % std::size(words)]) + std::to_wstring(random() % 500);
            if (i % 12 == 0) {
                AddFolder(++record, parent, name, paths);
                folders.push_back(record);
            } else {
                name += extensions[random() % std::size(extensions)];
                TMftItemData item;
                // The dictionary takes UTF-16 text; wchar_t has the same width on Windows, so the
                // units are copied one to one.
                item.MftHardlinkData.MftUniqueHardlinkData = {parent, std::u16string(name.begin(), name.end())};
                item.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = ++record;
                item.MftHardlinkData.MftCommonHardlinkData.Attributes = 0x20;
                item.MftFileSizeData.Size = i;
                item.NumberOfHardlinks = 1;
                fFiles->Add(item);
                fEntries.push_back({name, paths[parent] + name, false});
                fPathOfRecord[record] = paths[parent] + name;
            }
        }
    }
    // Enters a folder in the dictionary, in the oracle's listing and in both path maps. The parent
    // must have been added before, since its prefix is looked up with operator[], which would give
    // an empty path for an unknown record.
    static void AddFolder(int64_t pRecord, int64_t pParent, const std::wstring& pName,
                          std::map<int64_t, std::wstring>& pPaths)
    {
        TMftHardlinkData folder;
        folder.MftUniqueHardlinkData = {pParent, std::u16string(pName.begin(), pName.end())};
        folder.MftCommonHardlinkData.MftRecordNumber = pRecord;
        folder.MftCommonHardlinkData.Attributes = 0x10;
        fFolders->Add(folder);
        if (pRecord == 5) {
            fEntries.push_back({pName, L"N:", true});
            fPathOfRecord[5] = L"N:";
            return;
        }
        pPaths[pRecord] = pPaths[pParent] + pName + L"\\";
        fEntries.push_back({pName, pPaths[pParent] + pName, true});
        fPathOfRecord[pRecord] = pPaths[pParent] + pName;
    }

    /// The full paths that the matcher finds for the include texts (a list in the order of the search text).
    static std::multiset<std::wstring> Search(const TPatternList& pIncludes, const TPatternList* pExcludes, bool pFiles,
                                              bool pFolders, int* pExcluded = nullptr)
    {
        // Callers list the parts as a user would type them, and the matcher is handed them in the
        // opposite order.
        TPatternList reversed(true, TPatternType::ptyInclude);
        for (int i = pIncludes.Count() - 1; i >= 0; --i)
            reversed.Add(pIncludes.Item(i));
        // One set of counters serves both searches, so Searched has to be the sum of files and
        // folders when both run.
        TMatchCounters counters;
        TImageMatcher matcher(*fFolders, L"N:\\", reversed, pExcludes, counters);
        std::vector<TMftItemData> results;
        // The searches ask this whether to stop. As it never says so, they must run to the end and
        // return true.
        const auto never = [] { return false; };
        if (pFiles) {
            EXPECT_TRUE(matcher.SearchFiles(*fFiles, never, results));
        }
        if (pFolders) {
            EXPECT_TRUE(matcher.SearchFolders(never, results));
        }
        // Every entry counts as searched, whether it matched or not, so names that a quick scan
        // rules out must still be counted.
        EXPECT_EQ(counters.Searched, (pFiles ? static_cast<int>(fFiles->FileCount()) : 0) +
                                         (pFolders ? static_cast<int>(fFolders->Count()) : 0));
        if (pExcluded)
            *pExcluded = counters.Excluded;
        std::multiset<std::wstring> paths;
        for (const auto& item : results) {
            // Results are turned into paths by record number, not by name, so a hit with the right
            // name but the wrong record shows up. An unknown record makes at() throw.
            paths.insert(fPathOfRecord.at(item.MftRecordNumber()));
            if (item.IsFolder()) {
                EXPECT_EQ(item.MftFileSizeData, TMftFileSizeData{});
                EXPECT_EQ(item.NumberOfHardlinks, 1);
            }
        }
        return paths;
    }
    /// What the oracle accepts of one entry for one part: shell masks through the system, expressions through
    /// the standard library, both ignoring case.
    using TOracle = std::function<bool(const TEntry&)>;
    // Calls pAccepts exactly once for each entry of a wanted kind and not at all for the others.
    // An oracle may therefore count as a side effect.
    static std::multiset<std::wstring> Oracle(const TOracle& pAccepts, bool pFiles, bool pFolders)
    {
        std::multiset<std::wstring> paths;
        for (const auto& entry : fEntries)
            if ((entry.Folder ? pFolders : pFiles) && pAccepts(entry))
                paths.insert(entry.FullPath);
        return paths;
    }
    // The shell function needs a terminated string, hence the copy of the view.
    static bool ShellMatches(std::wstring_view pText, const std::wstring& pMask)
    {
        return PathMatchSpecW(std::wstring(pText).c_str(), pMask.c_str());
    }

    // These are shared by the whole suite, so a test that changes fFiles, as Compact does below,
    // changes it for the tests that run later. Their expectations must hold for either layout.
    static inline std::unique_ptr<TFolderDictionary> fFolders;
    static inline std::unique_ptr<TFileDictionary> fFiles;
    static inline std::vector<TEntry> fEntries;
    static inline std::map<int64_t, std::wstring> fPathOfRecord;
};

TEST_F(ImageMatcherTest, FindsWhatABruteForceScanOfTheSameNamesFinds)
{
    const auto name = [](const std::wstring& pMask) {
        // The mask is captured by value because the returned function outlives the argument.
        return [pMask](const TEntry& e) { return ShellMatches(e.Name, pMask); };
    };
    const auto path = [](const std::wstring& pMask) {
        return [pMask](const TEntry& e) { return ShellMatches(e.FullPath, pMask); };
    };
    // The expression is compiled once and copied into the returned function. It may hit anywhere
    // in the text unless it is anchored.
    const auto expression = [](const std::wstring& pExpression, bool pPath) {
        const std::wregex regex(pExpression, std::regex::icase | std::regex::ECMAScript);
        return [regex, pPath](const TEntry& e) { return std::regex_search(pPath ? e.FullPath : e.Name, regex); };
    };
    // The text is what a user types, and the oracle spells out what it should mean. A bare word is
    // found anywhere in the name, so "report" is checked as "*report*"; a mask with wildcards
    // covers the whole name; quotes ask for exactly that name. "*." has an oracle of its own: it
    // takes names without any dot, so "x5" but not "x5.".
    const struct {
        const wchar_t* text;
        TPatternClass patternClass;
        TPatternTarget target;
        TOracle oracle;
    } cases[] = {
        {L"report", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"*report*")},
        {L"REPORT1", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"*report1*")},
        {L"*.log", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"*.log")},
        {L"*", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, [](const TEntry&) { return true; }},
        {L"n?tes1*", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"n?tes1*")},
        {L"\"x12.txt\"", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"x12.txt")},
        {L"ärger", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"*ärger*")},
        {L"^budget\\d+\\.docx$", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName,
         expression(L"^budget\\d+\\.docx$", false)},
        {L"N:\\report1*", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, path(L"N:\\report1*")},
        {L"setup4*\\*.txt", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, path(L"*setup4*\\*.txt")},
        {L"\\\\img\\d+\\\\", TPatternClass::pcRegEx, TPatternTarget::ptaFullPath, expression(L"\\\\img\\d+\\\\", true)},
        {L"*.", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName,
         [](const TEntry& e) { return e.Name.find(L'.') == std::wstring::npos; }},
        {L"setup1*.d*", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"setup1*.d*")},
        {L"^IMG\\x32\\d", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName, expression(L"^IMG\\x32\\d", false)},
        {L"^x[0-9]{1,2}[.]lo?g$", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName,
         expression(L"^x[0-9]{1,2}[.]lo?g$", false)},
        {L"notes4.*\\\\.*log", TPatternClass::pcRegEx, TPatternTarget::ptaFullPath,
         expression(L"notes4.*\\\\.*log", true)},
        {L"*budget2*\\*.txt", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, path(L"*budget2*\\*.txt")},
        {L"setup", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName, name(L"*setup*")},
        {L"*\\setup3*", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, path(L"*\\setup3*")},
        {L"*\\report1*", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath, path(L"*\\report1*")},
        {L"N:\\notes*\\*\\x*.t?t", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath,
         path(L"N:\\notes*\\*\\x*.t?t")},
        {L"\\\\IMG\\d+\\.log$", TPatternClass::pcRegEx, TPatternTarget::ptaFullPath,
         expression(L"\\\\IMG\\d+\\.log$", true)},
    };
    // As filled, each folder's names lie wherever the fill put them; laid out, side by side, and scanned together.
    for (const bool laidOut : {false, true}) {
        // The pass over the names as filled has to come first, because Compact changes the shared
        // dictionary for good.
        if (laidOut)
            fFiles->Compact();
        for (const auto& [text, patternClass, target, oracle] : cases) {
            TPatternList includes(true, TPatternType::ptyInclude);
            includes.Add(text, target, TPatternType::ptyInclude, patternClass);
            // Files alone, folders alone, then both with the same matcher, where the second search
            // adds to the results of the first.
            for (const auto& [files, folders] : {std::pair{true, false}, {false, true}, {true, true}}) {
                const auto found = Search(includes, nullptr, files, folders);
                EXPECT_EQ(found, Oracle(oracle, files, folders))
                    << text << " files " << files << " folders " << folders << " laid out " << laidOut;
            }
        }
    }
}

TEST_F(ImageMatcherTest, FindsWhatThePatternsOwnTestFindsOnEveryEntry)
{
    // The scans, the folder states and the skipped expressions must change no answer of the pattern itself, also
    // for names whose characters fold to ASCII letters (a long s is an s to a caseless expression).
    const struct {
        const wchar_t* text;
        TPatternClass patternClass;
        TPatternTarget target;
    } cases[] = {
        {L"setup\\d", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName},
        {L"SETUP", TPatternClass::pcWildcard, TPatternTarget::ptaObjectName},
        {L"\\\\setup1", TPatternClass::pcRegEx, TPatternTarget::ptaFullPath},
        {L"*\\setup2*\\*.log", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath},
        {L"*setup*", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath},
        {L"N:\\", TPatternClass::pcWildcard, TPatternTarget::ptaFullPath},
        {L"(unclosed", TPatternClass::pcRegEx, TPatternTarget::ptaObjectName},
    };
    for (const auto& [text, patternClass, target] : cases) {
        TPatternList includes(true, TPatternType::ptyInclude);
        includes.Add(text, target, TPatternType::ptyInclude, patternClass);
        const IPatternRef& pattern = includes.Item(0);
        const bool fullPath = target == TPatternTarget::ptaFullPath;
        // The pattern itself is the oracle here, given the same text that its target makes the
        // matcher look at.
        const auto own = [&](const TEntry& e) { return pattern->MatchesString(fullPath ? e.FullPath : e.Name); };
        const auto found = Search(includes, nullptr, true, true);
        EXPECT_EQ(found, Oracle(own, true, true)) << text;
        // Apart from the unclosed expression, which must find nothing, each case must find
        // something. Otherwise two empty sets would agree and prove nothing.
        EXPECT_EQ(found.empty(), patternClass == TPatternClass::pcRegEx && text[0] == L'(') << text;
    }
}

TEST_F(ImageMatcherTest, TheFirstMatchingPartDecidesAndExcludesVeto)
{
    TPatternList includes(true, TPatternType::ptyInclude);
    includes.Add(L"*.txt", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    includes.Add(L"notes", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    TExcludePatternList excludes(false, TPatternType::ptyExclude);
    // Each exclude has a different target, so a veto that ignores the target shows up as a missing
    // or surplus path.
    excludes.Add(L"report*", TPatternTarget::ptaObjectName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    excludes.Add(L"budget1*", TPatternTarget::ptaParentFolderName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    excludes.Add(L"IMG2*", TPatternTarget::ptaAnyParentFolderName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    excludes.Add(L"x*", TPatternTarget::ptaFolderName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    excludes.Add(L"*.log.txt", TPatternTarget::ptaFileName, TPatternType::ptyExclude, TPatternClass::pcWildcard);
    // A whole subtree: answered once for each folder below a folder of that name.
    excludes.Add(L"*\\setup1*", TPatternTarget::ptaFullPath, TPatternType::ptyExclude, TPatternClass::pcWildcard);

    // The name between the last two backslashes: "N:\a\b.txt" gives "a". For the root and for
    // entries directly in it the result is empty, so "N:" does not count as a parent's name.
    const auto parentName = [](const std::wstring& pPath) {
        const size_t end = pPath.rfind(L'\\');
        const size_t start = pPath.rfind(L'\\', end - 1);
        return end == std::wstring::npos || start == std::wstring::npos ? std::wstring()
                                                                        : pPath.substr(start + 1, end - start - 1);
    };
    // Tests each folder name between two backslashes from the top down. For "N:\a\b\c.txt" these
    // are "a" and "b"; the drive and the entry's own name are left out.
    const auto anyParent = [](const std::wstring& pPath, const std::wstring& pMask) {
        size_t start = pPath.find(L'\\');
        for (size_t end; start != std::wstring::npos && (end = pPath.find(L'\\', start + 1)) != std::wstring::npos;
             start = end)
            if (ShellMatches(pPath.substr(start + 1, end - start - 1), pMask))
                return true;
        return false;
    };
    int expectedExcluded = 0;
    const auto oracle = [&](const TEntry& e) {
        // An entry that no include takes leaves here before it is counted. "report7.log" fits an
        // exclude but no include, so it must not appear in the matcher's Excluded either.
        if (!ShellMatches(e.Name, L"*.txt") && !ShellMatches(e.Name, L"*notes*"))
            return false;
        const bool excluded = ShellMatches(e.Name, L"report*") || ShellMatches(parentName(e.FullPath), L"budget1*") ||
                              anyParent(e.FullPath, L"IMG2*") || (e.Folder && ShellMatches(e.Name, L"x*")) ||
                              (!e.Folder && ShellMatches(e.Name, L"*.log.txt")) ||
                              ShellMatches(e.FullPath, L"*\\setup1*");
        // Adds one for a vetoed entry, however many excludes fit it.
        expectedExcluded += excluded;
        return !excluded;
    };
    int excluded = 0;
    const auto found = Search(includes, &excludes, true, true, &excluded);
    // Oracle fills expectedExcluded while it runs, so the comparison of the counts has to stay
    // below this line.
    EXPECT_EQ(found, Oracle(oracle, true, true));
    EXPECT_EQ(excluded, expectedExcluded);
    // Guards against a volume in which no exclude applies, where the checks above would pass
    // without testing a veto.
    EXPECT_GT(excluded, 0);
}

TEST_F(ImageMatcherTest, StopsWhenAskedAndKeepsEachFoldersOrderReversed)
{
    TPatternList all(true, TPatternType::ptyInclude);
    all.Add(L"*", TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
    TMatchCounters counters;
    TImageMatcher matcher(*fFolders, L"N:\\", all, nullptr, counters);
    std::vector<TMftItemData> results;
    int asked = 0;
    // The callback says no twice and yes the third time. The search must then return false and not
    // ask again, so asked stays at 3.
    EXPECT_FALSE(matcher.SearchFiles(
        *fFiles, [&] { return ++asked > 2; }, results));
    EXPECT_EQ(asked, 3);
    // With "*" every file is a hit, so the number of results shows how far the search got among
    // the 5500 files before it stopped.
    EXPECT_LT(results.size(), 2000u) << "asked every few hundred entries";

    // Drops what the stopped search left behind; the same matcher must then manage a full search.
    results.clear();
    const auto root = fFiles->Find(5);
    // The list is dereferenced below, so the test cannot go on without it.
    ASSERT_TRUE(root);
    ASSERT_TRUE(matcher.SearchFiles(
        *fFiles, [] { return false; }, results));
    std::vector<std::u16string> rootNames, expected;
    for (const auto& item : results)
        if (item.ParentMftRecordNumber() == 5)
            rootNames.push_back(item.Name());
    // Inserting at the front turns the list round: names stored as a, b, c are expected as c, b,
    // a.
    for (const TFileItem item : *root)
        expected.insert(expected.begin(), std::u16string(item.Name()));
    EXPECT_EQ(rootNames, expected);
}

TEST(ImageMatcherLaidOutTest, FindsWhatEachNameGivesInTheSameOrderAsFilledAndAfterChanges)
{
    // Folders 5, 7 and 8 each lie in one name block; folder 6 holds more names than a block of the fill holds, so
    // they are split.
    // "xbud" and "get1.txt" stand side by side in memory: "budget" across them is no hit. A long s and a Kelvin
    // sign fold to ASCII letters, "ÄRGER" only outside ASCII.
    const std::vector<std::u16string> small = {
        u"xbud",      u"get1.txt",      u"budget2.txt",  u"", u"BUDGET3", u"ſetup.log", u"\u212Aey.log",
        u"ÄRGER.log", u"notes.log.txt", u"budgetbudget", u"b"};
    TFileDictionaryBuilder builder;
    TFolderDictionary folders;
    // One counter for all items, those added in later stages included, so each gets a record
    // number of its own.
    int64_t record = 100;
    const auto itemOf = [&](int64_t pParent, const std::u16string& pName) {
        TMftItemData item;
        item.MftHardlinkData.MftUniqueHardlinkData = {pParent, pName};
        item.MftHardlinkData.MftCommonHardlinkData.MftRecordNumber = ++record;
        item.NumberOfHardlinks = 1;
        return item;
    };
    const auto add = [&](int64_t pParent, const std::u16string& pName) { builder.Add(itemOf(pParent, pName)); };
    // Folder 9 starts without files and therefore has no list until a later stage adds one.
    for (const auto& [folder, parent, name] :
         {std::tuple{5, 0, u"N:"}, {6, 5, u"many"}, {7, 5, u"seven"}, {8, 5, u"eight"}, {9, 5, u"nine"}}) {
        TMftHardlinkData data;
        data.MftUniqueHardlinkData = {parent, name};
        data.MftCommonHardlinkData.MftRecordNumber = folder;
        data.MftCommonHardlinkData.Attributes = 0x10;
        folders.Add(data);
    }
    for (const auto& name : small)
        add(5, name);
    for (int i = 0; i < 6000; ++i) {
        // Repeats one digit one to seven times, so the names differ in length. For i = 97 the
        // digit 7 comes seven times, and the name is "budget7777777.txt".
        const std::u16string number(u"0123456789"[i % 10], 1 + i % 7);
        add(6, (i % 97 == 0 ? u"budget" : u"notes") + number + (i % 3 == 0 ? u".log" : u".txt"));
    }
    for (const int64_t folder : {7, 8})
        for (const char16_t* name : {u"budget7.log", u"ärger.txt", u"key.log", u"bbudget", u"plain.txt"})
            add(folder, name);
    const std::unique_ptr<TFileDictionary> files = builder.Finish();
    // Four lists, for folders 5 to 8.
    ASSERT_EQ(files->LaidOutCount(), 4u);
    for (const int64_t folder : {5, 6, 7, 8}) {
        ASSERT_NE(files->LaidOut(folder), nullptr) << folder;
        // A split list counts as laid out but has no single text of all its names, so Names is
        // empty for folder 6 alone.
        EXPECT_EQ(files->LaidOut(folder)->Names.empty(), folder == 6) << folder;
    }
    // Gathers the folders whose lists are laid out at this moment, sorted so that the comparison
    // does not depend on the dictionary's own order.
    const auto laidOut = [&] {
        std::vector<int64_t> folders;
        for (auto position = files->begin(); position != files->end(); ++position)
            if (position.LaidOut())
                folders.push_back((*position).first);
        std::sort(folders.begin(), folders.end());
        return folders;
    };

    // Returns parent and name in the order found. Unlike the fixture's multisets, this makes the
    // order part of the comparison.
    const auto search = [&](const TPatternList& pIncludes) {
        TMatchCounters counters;
        TImageMatcher matcher(folders, L"N:\\", pIncludes, nullptr, counters);
        std::vector<TMftItemData> results;
        EXPECT_TRUE(matcher.SearchFiles(
            *files, [] { return false; }, results));
        std::vector<std::pair<int64_t, std::u16string>> found;
        for (const auto& item : results)
            found.emplace_back(item.ParentMftRecordNumber(), item.Name());
        return found;
    };
    // Every list from its last entry to its first, tried with the pattern's own test.
    const auto expected = [&](const IPattern& pPattern) {
        std::vector<std::pair<int64_t, std::u16string>> found;
        for (const auto& [parent, list] : *files) {
            std::vector<std::u16string> names;
            for (const TFileItem item : list)
                names.emplace_back(item.Name());
            for (auto name = names.rbegin(); name != names.rend(); ++name)
                if (!name->empty() && pPattern.MatchesString(AsWideText(*name)))
                    found.emplace_back(parent, *name);
        }
        return found;
    };
    // atLeast is a lower bound that must hold in every stage, against two empty answers agreeing.
    // For "budget" it is 3 names in folder 5 plus 62 in folder 6, the multiples of 97 below 6000.
    // "*.log" has 2000, every third name of folder 6.
    const struct {
        const wchar_t* text;
        TPatternClass patternClass;
        size_t atLeast;
    } cases[] = {
        {L"budget", TPatternClass::pcWildcard, 3 + 62}, {L"get1", TPatternClass::pcWildcard, 1},
        {L"setup", TPatternClass::pcWildcard, 0},       {L"*.log", TPatternClass::pcWildcard, 2000},
        {L"key", TPatternClass::pcWildcard, 0},         {L"ärger", TPatternClass::pcWildcard, 1},
        {L"budget\\d", TPatternClass::pcRegEx, 1},      {L"b", TPatternClass::pcWildcard, 60},
        {L"xbudget", TPatternClass::pcWildcard, 0},
    };
    // Each change ends the layout of the lists it touches only; Compact lays them all out again.
    const std::function<void()> stages[] = {
        [] {},
        [&] {
            // Renaming and removing in folder 5 and adding to folder 7 end those two layouts.
            // Folder 8 already has a "key.log", so that item is replaced in place and the list
            // stays laid out.
            ASSERT_TRUE(files->RenameFile(5, u"get1.txt", u"budget1.txt"));
            ASSERT_TRUE(files->RemoveFile(5, u"BUDGET3", true));
            files->Add(itemOf(7, u"budget77.log"));
            files->AddOrReplace(itemOf(8, u"key.log"));
            EXPECT_EQ(laidOut(), (std::vector<int64_t>{6, 8}));
        },
        [&] {
            files->Compact();
            EXPECT_EQ(laidOut(), (std::vector<int64_t>{5, 6, 7, 8}));
            // The move touches both its source 8 and its target 6, folder 7 loses its whole list,
            // and the new list of folder 9 is not laid out, which leaves folder 5.
            files->MoveFile(8, 6, u"budget7.log", u"budget8.log");
            ASSERT_TRUE(files->Remove(7));
            files->Add(itemOf(9, u"budget9.log"));
            EXPECT_EQ(laidOut(), (std::vector<int64_t>{5}));
            EXPECT_EQ(files->LaidOut(9), nullptr);
        },
        [&] {
            // Ends the last layout, so this stage searches with no list laid out at all.
            ASSERT_TRUE(files->RemoveFile(5, u"budget2.txt", true));
            EXPECT_EQ(files->LaidOutCount(), 0u);
        },
    };
    // The stages build on each other and must run in this order; the first changes nothing and
    // tests the dictionary as the builder left it.
    for (size_t stage = 0; stage < std::size(stages); ++stage) {
        stages[stage]();
        for (const auto& [text, patternClass, atLeast] : cases) {
            TPatternList includes(true, TPatternType::ptyInclude);
            includes.Add(text, TPatternTarget::ptaObjectName, TPatternType::ptyInclude, patternClass);
            const auto found = search(includes);
            EXPECT_EQ(found, expected(*includes.Item(0))) << text << " stage " << stage;
            EXPECT_GE(found.size(), atLeast) << text;
        }
    }
}

TEST(ImageMatcherFoldersTest, FindsAFolderByANameInAnyOfItsBlocksAndAfterItsNameChanged)
{
    // Enough folders for the names to fill more than one block of the folder dictionary.
    TFolderDictionary folders;
    // Every folder made here has the root as its parent, the root's own entry included.
    const auto folder = [](int64_t pRecord, const std::u16string& pName) {
        TMftHardlinkData data;
        data.MftUniqueHardlinkData = {5, pName};
        data.MftCommonHardlinkData.MftRecordNumber = pRecord;
        data.MftCommonHardlinkData.Attributes = 0x10;
        return data;
    };
    folders.Add(folder(5, u"N:"));
    constexpr int64_t cFolders = 40'000;
    // The long padding makes the names fill the blocks sooner. There are just ten different names,
    // so hits are told apart by record number.
    for (int64_t record = 100; record < 100 + cFolders; ++record)
        folders.Add(folder(record, u"Folder number " + std::u16string(1, u'0' + record % 10) + u"                 "));
    // Folder 100 takes a new name after all the others were stored, so its present name need not
    // lie where its first one did.
    folders.AddOrSetValue(folder(100, u"first budget"));
    folders.Add(folder(100 + cFolders, u"last budget"));
    folders.AddOrSetValue(folder(200, u"renamed"));
    // Checks the precondition of this test: with a single block it would not show that the later
    // ones are searched too.
    size_t blocks = 0;
    folders.Names().ForEachText([&](std::u16string_view) { ++blocks; });
    ASSERT_GT(blocks, 1u);

    const auto found = [&](const wchar_t* pWord) {
        TPatternList includes(true, TPatternType::ptyInclude);
        includes.Add(pWord, TPatternTarget::ptaObjectName, TPatternType::ptyInclude, TPatternClass::pcWildcard);
        TMatchCounters counters;
        TImageMatcher matcher(folders, L"N:\\", includes, nullptr, counters);
        std::vector<TMftItemData> results;
        EXPECT_TRUE(matcher.SearchFolders([] { return false; }, results));
        // Folders in blocks without the word must be counted as searched as well, even when
        // nothing is found.
        EXPECT_EQ(counters.Searched, static_cast<int>(folders.Count())) << pWord;
        std::set<int64_t> records;
        for (const auto& item : results)
            records.insert(item.MftRecordNumber());
        return records;
    };
    // One hit was renamed and the other was added last; the word is given in capitals to check
    // that case is ignored here too.
    EXPECT_EQ(found(L"BUDGET"), (std::set<int64_t>{100, 100 + cFolders}));
    EXPECT_EQ(found(L"renamed"), std::set<int64_t>{200});
    // The loop made 40,000 such names, and records 100 and 200 have lost theirs, which leaves
    // 39,998. A hit on a name that has been replaced would make it more.
    EXPECT_EQ(found(L"folder").size(), static_cast<size_t>(cFolders - 2));
    EXPECT_TRUE(found(L"zzqqxy").empty());
}

} // namespace
} // namespace zub
