#include "foundation/files/PathList.h"

#include "platform/runtime/TextCase.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// A path list that records every report as "+path@index" or "-path@index".
struct TReportingList {
    TReportingList()
    {
        list.SetOnAdd([this](const std::wstring& pPath, int pIndex) {
            reports.push_back(L"+" + pPath + L"@" + std::to_wstring(pIndex));
        });
        list.SetOnRemove([this](const std::wstring& pPath, int pIndex) {
            reports.push_back(L"-" + pPath + L"@" + std::to_wstring(pIndex));
        });
    }
    TZubPathList list;
    std::vector<std::wstring> reports;
};

TEST(PathListTest, KeepsOneNormalFormPerPath)
{
    TReportingList fixture;
    TZubPathList& list = fixture.list;
    EXPECT_EQ(list.Add(L"D:"), 0);
    EXPECT_EQ(list.Add(L"C:\\Folder\\"), 0);
    EXPECT_EQ(list.Add(L"c:\\FOLDER"), 0);
    EXPECT_EQ(list.Add(L"\\\\srv\\share"), 0);
    EXPECT_EQ(list.Add(L"\\\\*"), 0);
    EXPECT_EQ(list.ToVector(), (std::vector<std::wstring>{L"\\\\*", L"\\\\srv\\share\\", L"C:\\Folder", L"D:\\"}));
    EXPECT_EQ(fixture.reports,
              (std::vector<std::wstring>{L"+D:\\@0", L"+C:\\Folder@0", L"+\\\\srv\\share\\@0", L"+\\\\*@0"}));
    EXPECT_TRUE(list.ContainsPath(L"c:\\folder\\"));
    EXPECT_TRUE(list.ContainsNetworkPath());
    list.Remove(L"\\\\SRV\\share");
    list.Remove(L"E:\\absent");
    EXPECT_TRUE(list.ContainsNetworkPath());
    fixture.reports.clear();
    list.Clear();
    EXPECT_TRUE(fixture.reports.empty());
}

TEST(PathListTest, OnlyTheSamePathIsADuplicate)
{
    // The locale takes a composed "é" and "e" with a combining accent for one text; NTFS holds them as two names.
    const std::wstring decomposed = L"C:\\e\x0301", plain = L"C:\\\xC9";
    ASSERT_EQ(LocaleCompareText(decomposed, plain), 0) << "the locale no longer merges these; pick another pair";
    TZubPathList list;
    list.Add(decomposed);
    list.Add(plain);
    list.Add(L"c:\\\xE9");
    EXPECT_EQ(list.Count(), 2);
    EXPECT_GE(list.IndexOfPath(decomposed), 0);
    EXPECT_EQ(list[list.IndexOfPath(L"C:\\\xE9")], plain);
}

TEST(PathListTest, ReplacingIsRefusedBeforeAnyReport)
{
    TReportingList fixture;
    fixture.list.Add(L"C:\\a");
    fixture.reports.clear();
    EXPECT_THROW(fixture.list.Put(0, L"C:\\b"), EListError);
    EXPECT_TRUE(fixture.reports.empty());
    EXPECT_EQ(fixture.list[0], L"C:\\a");
}

TEST(PathListTest, BlockForTheShellAndClassTests)
{
    TZubPathList list(L"C:\\b;C:\\a");
    const wchar_t* block = list.StringPointer();
    EXPECT_EQ(std::wstring(block, 12), std::wstring(L"C:\\a\0C:\\b\0\0\0", 12));
    list.Add(L"C:\\c");
    EXPECT_EQ(std::wstring(list.StringPointer(), 17), std::wstring(L"C:\\a\0C:\\b\0C:\\c\0\0\0", 17));

    EXPECT_TRUE(list.AllItemsSubpathOf(L"c:\\"));
    EXPECT_FALSE(list.AllItemsSubpathOf(L"C:\\a"));
    EXPECT_TRUE(TZubPathList::IsSubPathOf(L"C:\\a", L"C:\\a\\f.txt"));
    EXPECT_FALSE(TZubPathList::IsSubPathOf(L"C:\\a", L"C:\\ab"));
    EXPECT_FALSE(TZubPathList::IsSubPathOf(L"C:\\", L"C:\\"));
    EXPECT_EQ(TZubPathList::SplitPathByDelimiter(L"\\\\srv\\share\\a\\b", L"\\"),
              (std::vector<std::wstring>{L"srv", L"share", L"a", L"b"}));
    std::wstring folder;
    EXPECT_EQ(TZubPathList::SplitPath(L"C:\\a\\f.txt", folder), L"f.txt");
    EXPECT_EQ(folder, L"C:\\a\\");
    EXPECT_TRUE(TZubPathList::ShareSameRoot(TStringList{L"rel", L"C:\\a", L"c:\\b"}));
    EXPECT_FALSE(TZubPathList::ShareSameRoot(TStringList{L"C:\\a", L"\\\\srv\\s\\b"}));
}

TEST(PathListTest, RefusesMissingPathsWhenAsked)
{
    TZubPathList list;
    list.SetCheckIfExists(true);
    EXPECT_EQ(list.Add(L"C:\\no such folder here"), -1);
    EXPECT_GE(list.Add(L"C:\\windows"), 0);
}

} // namespace
} // namespace zub
