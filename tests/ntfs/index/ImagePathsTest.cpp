/*
 * Checks how folder paths are built by walking from a record through its parents up to the root of
 * the drive. Two tests call the plain functions on intact, broken and circular chains. The third
 * asks a path cache for the same records in two orders and measures it against the plain
 * functions.
 */
#include "ntfs/index/ImagePaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace zub {
namespace {

TMftHardlinkData Folder(int64_t pParent, std::u16string pName, int64_t pRecord)
{
    return {{pParent, std::move(pName)}, {1, 2, 3, cAttributeDirectory, pRecord}};
}

TEST(ImagePathsTest, PathsWalkTheParentsUpToTheRoot)
{
    TFolderDictionary folders;
    folders.Add(Folder(5, u"A", 40));
    folders.Add(Folder(40, u"B", 41));
    folders.Add(Folder(-1, u"Orphan root", 42));
    folders.Add(Folder(99, u"Lost", 43));
    // Record 0 gives the drive without its backslash and without the file name, while 5 and -1
    // both count as the root. A chain that ends at a folder not in the dictionary, as 43 does at
    // 99, gives an empty path, and then the full path is empty too.
    const struct {
        int64_t parent;
        const wchar_t* path;
        const wchar_t* fullPath;
    } cases[] = {
        {0, L"C:", L"C:"},
        {5, L"C:\\", L"C:\\x.txt"},
        {-1, L"C:\\", L"C:\\x.txt"},
        {40, L"C:\\A\\", L"C:\\A\\x.txt"},
        {41, L"C:\\A\\B\\", L"C:\\A\\B\\x.txt"},
        {42, L"C:\\Orphan root\\", L"C:\\Orphan root\\x.txt"},
        {43, L"", L""},
        {77, L"", L""},
    };
    for (const auto& [parent, path, fullPath] : cases) {
        EXPECT_EQ(GetImagePath(folders, L"C:\\", parent), path) << parent;
        EXPECT_EQ(GetImageFullPath(folders, L"C:\\", parent, L"x.txt"), fullPath) << parent;
    }
}

TEST(ImagePathsTest, AParentCycleEndsWithAnEmptyPath)
{
    TFolderDictionary folders;
    folders.Add(Folder(51, u"One", 50));
    folders.Add(Folder(52, u"Two", 51));
    folders.Add(Folder(50, u"Three", 52));
    folders.Add(Folder(53, u"Self", 53));
    // 50, 51 and 52 form a ring and 53 is its own parent; the walk has to end wherever it starts.
    for (const int64_t record : {50, 51, 52, 53}) {
        EXPECT_EQ(GetImagePath(folders, L"N:\\", record), L"") << record;
        EXPECT_EQ(GetImageFullPath(folders, L"N:\\", record, L"f"), L"") << record;
    }
}

TEST(ImagePathsTest, TheCacheOfAPassGivesWhatThePlainWalkGivesInAnyOrder)
{
    TFolderDictionary folders;
    folders.Add(Folder(5, u"A", 40));
    folders.Add(Folder(40, u"B", 41));
    folders.Add(Folder(41, u"C", 44));
    folders.Add(Folder(-1, u"Orphan root", 42));
    folders.Add(Folder(99, u"Lost", 43));
    folders.Add(Folder(43, u"Below lost", 45));
    folders.Add(Folder(47, u"One", 46));
    folders.Add(Folder(46, u"Two", 47));
    folders.Add(Folder(5, u"Zero", 0));
    folders.Add(Folder(0, u"Under zero", 48));
    folders.Add(Folder(48, u"Deeper", 49));
    // Known and unknown records, some asked twice. In reverse, 49 is asked before its parent 48.
    const std::vector<int64_t> asked{0, 5, -1, 40, 41, 44, 42, 43, 45, 46, 47, 48, 49, 77, -7, 44, 0, 49};
    for (const bool reversed : {false, true}) {
        TImagePathCache cache(folders, L"C:\\");
        std::vector<int64_t> order(asked);
        if (reversed)
            std::reverse(order.begin(), order.end());
        for (const int64_t record : order)
            EXPECT_EQ(cache.Text(cache.Slot(record)), GetImagePath(folders, L"C:\\", record)) << record;
        // A kept path stays where it was while others are added; a record keeps its slot.
        const std::wstring_view deep = cache.Text(cache.Slot(44));
        for (const int64_t record : asked)
            cache.Text(cache.Slot(record));
        // deep is a view and not a copy, so text that had moved would show here.
        EXPECT_EQ(deep, L"C:\\A\\B\\C\\");
        EXPECT_EQ(cache.Slot(44), cache.Slot(44));
        // A link holds the slot of the parent and the folder's own name; the parent's text, C and
        // a backslash make up C:\A\B\C\.
        const TImagePathCache::TLink& link = cache.Link(cache.Slot(44));
        ASSERT_NE(link.Parent, TImagePathCache::cNoSlot);
        EXPECT_EQ(cache.Text(link.Parent), L"C:\\A\\B\\");
        EXPECT_EQ(link.Own, L"C");
        for (const auto& [record, delimited] : {std::pair{0, false}, {5, true}, {43, false}, {49, true}})
            EXPECT_EQ(cache.EndsInDelimiter(cache.Slot(record)), delimited) << record;
    }
}

} // namespace
} // namespace zub
