#include "shell/controls/SearchOptions.h"

#include "foundation/text/FileTime.h"
#include "platform/runtime/Exception.h"

#include <gtest/gtest.h>

namespace zub {

namespace {

WIN32_FIND_DATAW Entry(const wchar_t* pName, int64_t pSize = 10, DWORD pAttributes = FILE_ATTRIBUTE_NORMAL)
{
    WIN32_FIND_DATAW data{};
    wcsncpy(data.cFileName, pName, MAX_PATH - 1);
    data.dwFileAttributes = pAttributes;
    data.nFileSizeHigh = static_cast<DWORD>(pSize >> 32);
    data.nFileSizeLow = static_cast<DWORD>(pSize);
    return data;
}

std::wstring Terms(const TZubSearchOptions& pOptions)
{
    std::wstring text;
    for (int index = 0; index < pOptions.FilterList().Count(); ++index)
        text += (index ? L"|" : L"") + pOptions.FilterList()[index];
    return text;
}

} // namespace

TEST(SearchOptionsTest, FilterBecomesSortedUniqueTerms)
{
    const struct {
        const wchar_t* filter;
        bool autoWildcard;
        const wchar_t* stored;
        const wchar_t* terms;
    } cases[] = {
        {L"", true, L"*", L""},
        {L"report;;invoice", true, L"report;;invoice", L"*invoice*|*report*"},
        {L" Report ; report ;REPORT", true, L" Report ; report ;REPORT", L"*Report*"},
        {L"*.txt;a?c; plain", true, L"*.txt;a?c; plain", L"*.txt|*plain*|a?c"},
        {L"report;invoice", false, L"report;invoice", L"invoice|report"},
        {L" ; ;", true, L" ; ;", L""},
    };
    for (const auto& [filter, autoWildcard, stored, terms] : cases) {
        TZubSearchOptions options;
        options.SetAutoWildcard(autoWildcard);
        options.SetFilter(filter);
        EXPECT_EQ(options.Filter(), stored) << filter;
        EXPECT_EQ(Terms(options), terms) << filter;
    }
    // Switching the wildcards rebuilds the terms of the stored filter.
    TZubSearchOptions options;
    options.SetFilter(L"word");
    options.SetAutoWildcard(false);
    EXPECT_EQ(Terms(options), L"word");
    options.SetAutoWildcard(true);
    EXPECT_EQ(Terms(options), L"*word*");
}

TEST(SearchOptionsTest, MatchesNameKindSizeAndHiddenInOrder)
{
    const struct {
        const wchar_t* filter;
        bool autoWildcard;
        TFilesFolders kind;
        int64_t minSize, maxSize;
        bool hidden;
        WIN32_FIND_DATAW entry;
        bool matches;
    } cases[] = {
        {L"port", true, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"Report.doc"), true},
        {L"port", false, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"Report.doc"), false},
        {L"report.doc", false, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"REPORT.DOC"), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"anything"), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L".."), false},
        {L"", true, TFilesFolders::ffFilesOnly, 0, -1, false, Entry(L"dir", 0, FILE_ATTRIBUTE_DIRECTORY), false},
        {L"", true, TFilesFolders::ffFoldersOnly, 0, -1, false, Entry(L"file.txt"), false},
        {L"", true, TFilesFolders::ffFoldersOnly, 0, -1, false, Entry(L"dir", 0, FILE_ATTRIBUTE_DIRECTORY), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, 0, false, Entry(L"empty", 0), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, 0, false, Entry(L"full", 1), false},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, 0, false, Entry(L"dir", 0, FILE_ATTRIBUTE_DIRECTORY), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 1, -1, false, Entry(L"dir", 0, FILE_ATTRIBUTE_DIRECTORY), false},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"big", int64_t(5) << 32), true},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, -1, false, Entry(L"h", 1, FILE_ATTRIBUTE_HIDDEN), false},
        {L"", true, TFilesFolders::ffFilesAndFolders, 0, -1, true, Entry(L"h", 1, FILE_ATTRIBUTE_HIDDEN), true},
    };
    for (const auto& [filter, autoWildcard, kind, minSize, maxSize, hidden, entry, matches] : cases) {
        TZubSearchOptions options;
        options.SetAutoWildcard(autoWildcard);
        options.SetFilter(filter);
        options.SetFilesAndFolders(kind);
        options.SetMinFileSize(minSize);
        options.SetMaxFileSize(maxSize);
        options.SetIncludeHidden(hidden);
        EXPECT_EQ(options.Matches(entry, L"C:\\Data\\"), matches) << filter << L" on " << entry.cFileName;
    }
}

TEST(SearchOptionsTest, FullPathComparisonSeesTheFolder)
{
    TZubSearchOptions options;
    options.SetAutoWildcard(false);
    options.SetFilter(L"C:\\Data\\*.txt");
    EXPECT_FALSE(options.Matches(Entry(L"a.txt"), L"C:\\Data\\"));
    options.SetUseFullPathWhenComparing(true);
    EXPECT_TRUE(options.Matches(Entry(L"a.txt"), L"C:\\Data\\"));
    EXPECT_FALSE(options.Matches(Entry(L"a.txt"), L"C:\\Other\\"));
}

TEST(SearchOptionsTest, DateBoundsCompareInUtcAndIgnoreZeroAndOne)
{
    const TDateTime bound = 45000.5; // a local noon
    const FILETIME boundUtc = TZubFileTime::FromLocalDateTime(bound);
    const uint64_t utc = (uint64_t(boundUtc.dwHighDateTime) << 32) | boundUtc.dwLowDateTime;
    const auto at = [](uint64_t pTime) {
        WIN32_FIND_DATAW data = Entry(L"file.txt");
        data.ftLastWriteTime = {static_cast<DWORD>(pTime), static_cast<DWORD>(pTime >> 32)};
        data.ftCreationTime = data.ftLastAccessTime = data.ftLastWriteTime;
        return data;
    };
    constexpr uint64_t second = 10000000;

    TZubSearchOptions options;
    options.SetLastWriteDateMax(bound);
    EXPECT_EQ(options.LastWriteDateMax_FileTime().dwLowDateTime, boundUtc.dwLowDateTime);
    EXPECT_TRUE(options.Matches(at(utc), L"C:\\"));
    EXPECT_FALSE(options.Matches(at(utc + second), L"C:\\"));
    options.SetLastWriteDateMin(bound);
    EXPECT_FALSE(options.Matches(at(utc - second), L"C:\\"));

    for (const TDateTime ignored : {0.0, 1.0}) {
        TZubSearchOptions unbounded;
        unbounded.SetCreationDateMax(ignored);
        unbounded.SetAccessDateMin(ignored);
        EXPECT_TRUE(unbounded.Matches(at(utc), L"C:\\")) << ignored;
    }
    TZubSearchOptions created;
    created.SetCreationDateMin(bound);
    EXPECT_FALSE(created.Matches(at(utc - second), L"C:\\"));
    TZubSearchOptions accessed;
    accessed.SetAccessDateMax(bound);
    EXPECT_FALSE(accessed.Matches(at(utc + second), L"C:\\"));
}

TEST(SearchOptionsTest, AssignCopiesEveryCriterionAndResetRestoresTheDefaults)
{
    TZubSearchOptions source;
    source.SetCreationDateMax(45001);
    source.SetAccessDateMin(45002);
    source.SetLastWriteDateMin(45003);
    source.SetRecursiveSearch(false);
    source.SetFilesAndFolders(TFilesFolders::ffFoldersOnly);
    source.SetMaxFileSize(99);
    source.SetMinFileSize(3);
    source.SetAutoWildcard(false);
    source.SetFilter(L"a;b");
    source.SetIncludeHidden(true);
    source.SetUseFullPathWhenComparing(true);

    TZubSearchOptions copy;
    copy.Assign(source);
    EXPECT_EQ(copy.CreationDateMax(), 45001);
    EXPECT_EQ(copy.AccessDateMin(), 45002);
    EXPECT_EQ(copy.LastWriteDateMin(), 45003);
    EXPECT_EQ(copy.LastWriteDateMin_FileTime().dwLowDateTime, source.LastWriteDateMin_FileTime().dwLowDateTime);
    EXPECT_FALSE(copy.RecursiveSearch());
    EXPECT_EQ(copy.FilesAndFolders(), TFilesFolders::ffFoldersOnly);
    EXPECT_EQ(copy.MaxFileSize(), 99);
    EXPECT_EQ(copy.MinFileSize(), 3);
    EXPECT_FALSE(copy.AutoWildcard());
    EXPECT_EQ(Terms(copy), L"a|b");
    EXPECT_TRUE(copy.IncludeHidden());
    EXPECT_TRUE(copy.UseFullPathWhenComparing());

    TPersistent other;
    EXPECT_THROW(copy.Assign(other), EConvertError);

    copy.Reset();
    EXPECT_TRUE(copy.RecursiveSearch());
    EXPECT_EQ(copy.Filter(), L"*");
    EXPECT_EQ(copy.FilterList().Count(), 0);
    EXPECT_EQ(copy.MaxFileSize(), -1);
    EXPECT_EQ(copy.CreationDateMax(), 0);
    EXPECT_TRUE(copy.AutoWildcard());
    EXPECT_FALSE(copy.IncludeHidden());
}

} // namespace zub
