/*
 * Checks how a path list thins itself out: nested entries are dropped in favour of their listed
 * parent folder, and long paths and drive roots are moved to lists of their own. Both calls change
 * the list in place, so the tests look at the count and at chosen paths afterwards.
 */
#include "fileops/FileOperationPathList.h"

#include <gtest/gtest.h>

#include <chrono>

namespace zub {

TEST(FileOperationPathListTest, RemoveSubPathDropsEveryNestedEntry)
{
    // "C:\A B" sorts between C:\A and C:\A\x: a neighbour-only walk would keep C:\A\x.
    TZubFileOperationPathList list;
    // C:\A covers C:\A\x and C:\A\B\c, and "C:\A B" covers its y, so three of the six entries
    // remain.
    for (const wchar_t* path : {L"C:\\A", L"C:\\A B", L"C:\\A\\x", L"C:\\A\\B\\c", L"D:\\X", L"C:\\A B\\y"})
        list.Add(path);
    list.RemoveSubPath();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.ContainsPath(L"C:\\A"));
    EXPECT_TRUE(list.ContainsPath(L"C:\\A B"));
    EXPECT_TRUE(list.ContainsPath(L"D:\\X"));
}

TEST(FileOperationPathListTest, RemoveSubPathKeepsRootsAndScalesWithTheList)
{
    TZubFileOperationPathList list;
    // A drive root already ends in a backslash, unlike the other folders, yet must still be
    // recognised as the parent of E:\x\y.
    for (const wchar_t* path : {L"E:\\", L"E:\\x\\y", L"\\\\host\\share\\a", L"\\\\host\\share\\a\\b"})
        list.Add(path);
    // The found rows of a large search: 200 folders with 100 files each, and 20000 files elsewhere.
    for (int folder = 0; folder < 200; ++folder) {
        const std::wstring name = L"C:\\Data\\f" + std::to_wstring(folder);
        list.Add(name);
        for (int file = 0; file < 100; ++file) {
            list.Add(name + L"\\n" + std::to_wstring(file) + L".txt");
            list.Add(L"C:\\Other\\g" + std::to_wstring(folder) + L"\\n" + std::to_wstring(file) + L".txt");
        }
    }
    const auto started = std::chrono::steady_clock::now();
    list.RemoveSubPath();
    // With 40204 entries, comparing all pairs would take about 800 million path comparisons; the
    // limit is there to catch such a walk.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    // Two roots, 200 folders and the 20000 files elsewhere; the 20000 files inside the folders are
    // gone.
    EXPECT_EQ(list.Count(), 2 + 200 + 20000);
    EXPECT_TRUE(list.ContainsPath(L"E:\\"));
    EXPECT_FALSE(list.ContainsPath(L"E:\\x\\y"));
    EXPECT_TRUE(list.ContainsPath(L"\\\\host\\share\\a"));
    EXPECT_TRUE(list.ContainsPath(L"C:\\Data\\f7"));
    EXPECT_FALSE(list.ContainsPath(L"C:\\Data\\f7\\n3.txt"));
    EXPECT_TRUE(list.ContainsPath(L"C:\\Other\\g7\\n3.txt"));
}

TEST(FileOperationPathListTest, LongPathsAndDrivesAreTakenOut)
{
    // The three characters of the drive prefix plus 257 make exactly 260, which still counts as
    // short; one more makes a path long.
    const std::wstring at260 = L"C:\\" + std::wstring(257, L'a');
    const std::wstring at261 = L"C:\\" + std::wstring(258, L'b');
    TZubFileOperationPathList list;
    list.Add(at260);
    list.Add(at261);
    list.Add(L"E:\\");
    list.Add(L"C:\\short");
    std::unique_ptr<TZubFileOperationPathList> longPaths, drives;
    list.SeperateLongPathsAndDrives(longPaths, drives);
    ASSERT_TRUE(longPaths && drives);
    EXPECT_EQ(longPaths->Count(), 1);
    EXPECT_TRUE(longPaths->ContainsPath(at261));
    EXPECT_TRUE(drives->ContainsPath(L"E:\\"));
    // The 260-character path and C:\short stay behind, so the others were moved and not just
    // copied.
    EXPECT_EQ(list.Count(), 2);
}

} // namespace zub
