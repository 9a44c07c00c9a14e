#include "ntfs/index/ImagePaths.h"

#include <gtest/gtest.h>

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
    for (const int64_t record : {50, 51, 52, 53}) {
        EXPECT_EQ(GetImagePath(folders, L"N:\\", record), L"") << record;
        EXPECT_EQ(GetImageFullPath(folders, L"N:\\", record, L"f"), L"") << record;
    }
}

} // namespace
} // namespace zub
