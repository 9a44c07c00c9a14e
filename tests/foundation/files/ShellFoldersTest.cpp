#include "foundation/files/ShellFolders.h"

#include "foundation/core/Maker.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

#include <set>

namespace zub {
namespace {

TEST(ShellFoldersTest, MarkersReplaceOnlyTheLeadingFolder)
{
    ASSERT_EQ(ShellFolderTable().size(), 55u);
    const std::wstring appData = TPath::ExcludeTrailingPathDelimiter(GetSpecialFolderPath(TZubShellFolder::SF_APPDATA));
    ASSERT_FALSE(appData.empty());
    const std::wstring normalized = NormalizeSpecialFolder(appData + L"\\x");
    EXPECT_TRUE(normalized.starts_with(L"%SF_")) << normalized;
    EXPECT_TRUE(normalized.ends_with(L"%\\x")) << normalized;
    EXPECT_EQ(ExpandSpecialFolder(normalized), appData + L"\\x");

    // A sibling whose name only begins like the folder's, and a second occurrence further on, stay as they are.
    const std::wstring profile = TPath::ExcludeTrailingPathDelimiter(GetSpecialFolderPath(TZubShellFolder::SF_PROFILE));
    ASSERT_FALSE(profile.empty());
    EXPECT_EQ(NormalizeSpecialFolder(profile + L"2\\x"), profile + L"2\\x");
    const std::wstring twice = NormalizeSpecialFolder(profile + L"\\copy" + profile.substr(2));
    EXPECT_EQ(twice.find(L'%', twice.find(L'%', 1) + 1), std::wstring::npos) << twice;
    EXPECT_EQ(NormalizeSpecialFolder(L""), L"");
    EXPECT_EQ(NormalizeSpecialFolder(L"Q:\\elsewhere"), L"Q:\\elsewhere");
}

TEST(ShellFoldersTest, TemporaryNamesDifferWithinOneTick)
{
    std::set<std::wstring> names;
    for (int i = 0; i < 100; ++i)
        names.insert(TProgramFolders::GetTempFilename(L"txt"));
    EXPECT_EQ(names.size(), 100u);
    EXPECT_TRUE(names.begin()->ends_with(L".txt"));
    EXPECT_TRUE(TProgramFolders::GetTempFilename(L".txt").ends_with(L".txt"));
    EXPECT_FALSE(TPath::ExtractFileName(TProgramFolders::GetTempFilename(L"")).contains(L'.'));
    EXPECT_EQ(TProgramFolders::GetTempFilename(L"").find(L"zub_"), TProgramFolders::GetTempPath().size());
}

TEST(ShellFoldersTest, UniqueNamesAndTheProgramsFolder)
{
    const std::wstring folder = TProgramFolders::GetTempPath() + L"unique-" + std::to_wstring(GetCurrentProcessId());
    ASSERT_TRUE(CreateDirectoryW(folder.c_str(), nullptr));
    const std::wstring taken = folder + L"\\f.txt";
    CloseHandle(CreateFileW(taken.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
    EXPECT_EQ(TProgramFolders::GetUniqueFileName(L"g.txt", folder), folder + L"\\g.txt");
    const std::wstring unique = TProgramFolders::GetUniqueFileName(taken);
    EXPECT_NE(unique, taken);
    EXPECT_EQ(TPath::ExtractFilePath(unique), folder);
    EXPECT_EQ(GetFileAttributesW(unique.c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(taken.c_str());
    RemoveDirectoryW(folder.c_str());

    // Named after the program's title, whatever the executable's file is called.
    const std::wstring title = Application().Title();
    Application().SetTitle(L"Titled Program");
    EXPECT_TRUE(TProgramFolders::GetAppDataPath(L"", false, false).ends_with(L"\\Titled Program\\"));
    Application().SetTitle(title);

    const std::wstring appData = TProgramFolders::GetAppDataPath();
    EXPECT_TRUE(appData.contains(L"\\" + std::wstring(cMakerName) + L"\\")) << appData;
    EXPECT_TRUE(appData.ends_with(L"\\"));
    EXPECT_NE(GetFileAttributesW(appData.c_str()), INVALID_FILE_ATTRIBUTES);
    RemoveDirectoryW(appData.c_str());
    EXPECT_EQ(TProgramFolders::GetAppDataPath(), appData);
}

} // namespace
} // namespace zub
