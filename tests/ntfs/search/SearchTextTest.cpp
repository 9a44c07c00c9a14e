/*
 * Checks how a search text is cut at semicolons into include patterns, which drives those patterns
 * ask for, and how the drive is read off a rooted path. Both tests run tables of cases through one
 * free function each. In these cases text between slashes is a regular expression and other text a
 * wildcard, and a backslash in the pattern moves its target from the object name to the full path.
 */
#include "ntfs/search/SearchText.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

using TTarget = TPatternTarget;
using TClass = TPatternClass;

struct TExpectedPattern {
    std::wstring text;
    TTarget target;
    TClass patternClass;
};

TEST(SearchTextTest, SplitsTheTextIntoIncludePatternsAndTheDrivesTheyAskFor)
{
    const std::vector<std::wstring> images = {L"C:\\", L"D:\\", L"N:\\"};
    const std::vector<std::wstring>& all = images;
    // Drives named by a rooted pattern come first, and a pattern without a drive adds the
    // remaining images: "*.txt;D:\Data\*" gives D:, C:, N:. A drive is listed once, spelled as in
    // images, so "c:\a;C:\b" gives one "C:\". A drive with no image adds nothing, and empty parts
    // leave no pattern.
    const struct {
        const wchar_t* text;
        std::vector<TExpectedPattern> patterns;
        std::vector<std::wstring> drives;
    } cases[] = {
        {L"*.txt", {{L"*.txt", TTarget::ptaObjectName, TClass::pcWildcard}}, all},
        {L"/\\.log$/", {{L"\\.log$", TTarget::ptaFullPath, TClass::pcRegEx}}, all},
        {L"/^report/", {{L"^report", TTarget::ptaObjectName, TClass::pcRegEx}}, all},
        {L"C:\\Windows\\*.exe", {{L"C:\\Windows\\*.exe", TTarget::ptaFullPath, TClass::pcWildcard}}, {L"C:\\"}},
        {L"*.txt;D:\\Data\\*",
         {{L"*.txt", TTarget::ptaObjectName, TClass::pcWildcard},
          {L"D:\\Data\\*", TTarget::ptaFullPath, TClass::pcWildcard}},
         {L"D:\\", L"C:\\", L"N:\\"}},
        {L"a;", {{L"a", TTarget::ptaObjectName, TClass::pcWildcard}}, all},
        {L"a;;b",
         {{L"a", TTarget::ptaObjectName, TClass::pcWildcard}, {L"b", TTarget::ptaObjectName, TClass::pcWildcard}},
         all},
        {L" a ; b ",
         {{L"a", TTarget::ptaObjectName, TClass::pcWildcard}, {L"b", TTarget::ptaObjectName, TClass::pcWildcard}},
         all},
        {L"\"n:\\Docs\\x.txt\"", {{L"\"n:\\Docs\\x.txt\"", TTarget::ptaFullPath, TClass::pcWildcard}}, {L"N:\\"}},
        {L"Docs\\*.txt", {{L"Docs\\*.txt", TTarget::ptaFullPath, TClass::pcWildcard}}, all},
        {L"E:\\*", {{L"E:\\*", TTarget::ptaFullPath, TClass::pcWildcard}}, {}},
        {L"\\\\server\\share\\*", {{L"\\\\server\\share\\*", TTarget::ptaFullPath, TClass::pcWildcard}}, {}},
        {L"c:\\a;C:\\b",
         {{L"c:\\a", TTarget::ptaFullPath, TClass::pcWildcard}, {L"C:\\b", TTarget::ptaFullPath, TClass::pcWildcard}},
         {L"C:\\"}},
        {L"", {}, {}},
        {L";", {}, {}},
        {L"/", {}, {}},
        {L"//;C:\\x", {{L"C:\\x", TTarget::ptaFullPath, TClass::pcWildcard}}, {L"C:\\"}},
    };
    for (const auto& [text, patterns, drives] : cases) {
        // Both outputs are new for each case, so nothing carries over from the text before.
        TPatternList list(true, TPatternType::ptyInclude);
        std::vector<std::wstring> toSearch;
        ParseSearchText(text, images, list, toSearch);
        // Has to stop the test on a mismatch, because the loop below indexes patterns by the count
        // of the list.
        ASSERT_EQ(list.Count(), static_cast<int>(patterns.size())) << text;
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.Item(i)->GetPattern(), patterns[i].text) << text;
            EXPECT_EQ(list.Item(i)->GetPatternTarget(), patterns[i].target) << text;
            EXPECT_EQ(list.Item(i)->PatternClass(), patterns[i].patternClass) << text;
            EXPECT_EQ(list.Item(i)->GetPatternType(), TPatternType::ptyInclude);
        }
        EXPECT_EQ(toSearch, drives) << text;
    }
}

TEST(SearchTextTest, FindsTheDriveOfARootedPath)
{
    // The drive keeps the case of the path but ends in a backslash, so "c:/x" gives "c:\". Quotes
    // are passed over only on request, and a letter and colon without a separator is not rooted.
    const struct {
        const wchar_t* path;
        bool removeQuotes;
        const wchar_t* drive;
    } cases[] = {
        {L"C:\\Windows", true, L"C:\\"},
        {L"c:/x", true, L"c:\\"},
        {L"\"D:\\a b\"", true, L"D:\\"},
        {L"\"D:\\a b\"", false, L""},
        {L"\\\\srv\\share\\dir\\*", true, L"\\\\srv\\share\\"},
        {L"\\\\srv", true, L"\\\\srv\\"},
        {L"Docs\\x", true, L""},
        {L"1:\\x", true, L""},
        {L"C:x", true, L""},
    };
    for (const auto& [path, removeQuotes, drive] : cases)
        EXPECT_EQ(RootedDriveOf(path, removeQuotes), drive) << path;
}

} // namespace
} // namespace zub
