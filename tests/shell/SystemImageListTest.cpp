#include "ShellFixture.h"

#include "foundation/files/PathChecks.h"
#include "foundation/text/Path.h"
#include "shell/SystemImageList.h"

namespace zub {

TEST(SystemImageListTest, ExtensionsAskForAMadeUpFileInTheWindowsDrivesRoot)
{
    const std::wstring root = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(GetWindowsDirectoryPath()));
    const struct {
        const wchar_t* extension;
        const wchar_t* name;
    } cases[] = {{L"txt", L"test.txt"}, {L".txt", L"test.txt"}, {L"", L"test"}};
    for (const auto& [extension, name] : cases)
        EXPECT_EQ(TZubSystemImageList::MadeUpFileName(extension), root + name) << extension;
    EXPECT_GE(TZubSystemImageList::GetIndexFromExtension(L"txt", TZubImageListSize::si_small, false), 0);
    EXPECT_GE(TZubSystemImageList::GetUnknownFileIconNumber(), 0);
}

TEST(SystemImageListTest, MissingPathsGetFolderOrExtensionIcons)
{
    TFileScratch scratch;
    const int closedFolder = TZubSystemImageList::GetFolderIconNumber(false);
    const int openFolder = TZubSystemImageList::GetFolderIconNumber(true);
    ASSERT_GE(closedFolder, 0);
    ASSERT_GE(openFolder, 0);
    // Each state has its own cache: asking for the open one first does not fix the closed one.
    EXPECT_EQ(TZubSystemImageList::GetFolderIconNumber(true), openFolder);
    EXPECT_EQ(TZubSystemImageList::GetFolderIconNumber(false), closedFolder);

    EXPECT_EQ(TZubSystemImageList::GetIndexFromPathByExt(scratch / L"gone\\", TZubImageListSize::si_small, false),
              closedFolder);
    EXPECT_EQ(TZubSystemImageList::GetIndexFromPathByExt(L"\\\\server\\share", TZubImageListSize::si_small, true),
              openFolder);
    EXPECT_EQ(TZubSystemImageList::GetIndexFromPathByExt(scratch / L"gone.pdf", TZubImageListSize::si_small, false),
              TZubSystemImageList::GetIndexFromExtension(L"pdf", TZubImageListSize::si_small, false));
    EXPECT_GE(TZubSystemImageList::GetIndexFromPath(scratch.Path(), TZubImageListSize::si_small, false), 0);
    EXPECT_EQ(TZubSystemImageList::GetIndexFromItemIdList(nullptr, TZubImageListSize::si_small, false), -1);
    EXPECT_EQ(TZubSystemImageList::GetIndexFromItemIdList(InvalidItemIdList(), TZubImageListSize::si_small, false), -1);
    EXPECT_GE(TZubSystemImageList::GetIndexFromItemIdList(TZubItemIdList::Create(scratch.Path()),
                                                          TZubImageListSize::si_small, false),
              0);
}

TEST(SystemImageListTest, ListsOfEverySizeAndCopiesIntoOurOwn)
{
    const struct {
        TZubImageListSize size;
        int pixels;
    } cases[] = {{TZubImageListSize::si_small, 16},
                 {TZubImageListSize::si_large, 32},
                 {TZubImageListSize::si_extralarge, 48},
                 {TZubImageListSize::si_jumbo, 256}};
    for (const auto& [size, pixels] : cases) {
        TZubSystemImageList list(size);
        EXPECT_TRUE(list.Shared());
        EXPECT_EQ(list.Width(), pixels);
        EXPECT_GT(list.Count(), 0);
    }
    EXPECT_EQ(TZubSystemImageList::Version(), L"TZubSystemImageList V1.0.0.0");

    TZubSystemImageList own;
    own.SetShareImages(false);
    EXPECT_FALSE(own.Shared());
    EXPECT_EQ(own.Count(), TZubSystemImageList::GetInstance().Count());

    const int folder = TZubSystemImageList::GetFolderIconNumber(false);
    for (const int pixels : {16, 48}) {
        TImageList target(pixels, pixels);
        EXPECT_EQ(TZubSystemImageList::CopySystemImageTo(target, folder), 0);
        EXPECT_EQ(target.Count(), 1);
    }
    const TGdiObjectHandle bitmap =
        TZubSystemImageList::GetAsBitmap(TZubSystemImageList::GetInstance(), folder, 40, 30, cColorNone, cColorWindow);
    BITMAP info{};
    ASSERT_TRUE(GetObjectW(bitmap.Get(), sizeof(info), &info));
    EXPECT_EQ(info.bmWidth, 30);
    EXPECT_EQ(info.bmHeight, 40);
    EXPECT_GE(TZubSystemImageList::GetInstance().GetSpecialFolderIcon(TZubShellFolder::SF_DRIVES), 0);
    EXPECT_FALSE(TZubSystemImageList::GetFileType(L"txt").empty());
}

} // namespace zub
