#include "fileops/FileOperationPathList.h"

#include <gtest/gtest.h>

namespace zub {

TEST(FileOperationPathListTest, RemoveSubPathDropsEveryNestedEntry)
{
    // "C:\A B" sorts between C:\A and C:\A\x: a neighbour-only walk would keep C:\A\x.
    TZubFileOperationPathList list;
    for (const wchar_t* path : {L"C:\\A", L"C:\\A B", L"C:\\A\\x", L"C:\\A\\B\\c", L"D:\\X", L"C:\\A B\\y"})
        list.Add(path);
    list.RemoveSubPath();
    ASSERT_EQ(list.Count(), 3);
    EXPECT_TRUE(list.ContainsPath(L"C:\\A"));
    EXPECT_TRUE(list.ContainsPath(L"C:\\A B"));
    EXPECT_TRUE(list.ContainsPath(L"D:\\X"));
}

TEST(FileOperationPathListTest, LongPathsAndDrivesAreTakenOut)
{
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
    EXPECT_EQ(list.Count(), 2);
}

} // namespace zub
