#include "foundation/files/PathForms.h"

#include "foundation/text/Path.h"

#include "support/FakeClock.h"
#include "support/FakeNetworkShares.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

struct TSharedComputer {
    TSharedComputer()
    {
        for (const auto& [name, path] : {std::pair{L"Data", L"C:\\Data"}, std::pair{L"IPC$", L""},
                                         std::pair{L"C$", L"C:\\"}, std::pair{L"print$", L"C:\\spool"}})
            network.fShares.push_back({name, path});
        network.fMappedDrives.emplace(L'M', std::wstring_view(L"\\\\server\\team"));
        TPathForms::ResetCache();
    }
    ~TSharedComputer() { TPathForms::ResetCache(); }
    TFakeClock clock;
    TFakeNetworkShares network;
};

TEST(PathFormsTest, LocalPathsToUnc)
{
    TSharedComputer computer;
    const struct {
        const wchar_t *path, *unc, *orEmpty;
    } cases[] = {
        {L"C:\\Data\\a\\b", L"\\\\PC\\Data\\a\\b", L"\\\\PC\\Data\\a\\b"},
        {L"c:\\data\\a\\", L"\\\\PC\\Data\\a\\", L"\\\\PC\\Data\\a\\"},
        {L"C:\\Data", L"\\\\PC\\Data", L"\\\\PC\\Data"},
        {L"M:\\plans\\x.txt", L"\\\\server\\team\\plans\\x.txt", L"\\\\server\\team\\plans\\x.txt"},
        {L"D:\\elsewhere", L"D:\\elsewhere", L""},
        {L"\\\\server", L"\\\\server", L"\\\\server"},
    };
    for (const auto& [path, unc, orEmpty] : cases) {
        EXPECT_EQ(TPathForms::ToUNC(path), unc) << path;
        EXPECT_EQ(TPathForms::ToUNC(path, true), orEmpty) << path;
    }
    // C:\ itself is shared as C$, so any C: path has a UNC form; the shares were listed once.
    EXPECT_EQ(TPathForms::ToUNC(L"C:\\Other\\x"), L"\\\\PC\\C$\\Other\\x");
    EXPECT_EQ(computer.network.fListings, 1);
    computer.clock.Advance(3600001);
    TPathForms::ToUNC(L"C:\\Data\\a\\b");
    EXPECT_EQ(computer.network.fListings, 2);
}

TEST(PathFormsTest, UncPathsToLocal)
{
    TSharedComputer computer;
    const struct {
        const wchar_t *path, *local;
        bool force;
    } cases[] = {
        {L"\\\\PC\\Data\\a", L"C:\\Data\\a", false},
        {L"\\\\pc\\data\\", L"C:\\Data\\", false},
        {L"\\\\PC\\D$\\x", L"D:\\x", false},
        {L"\\\\localhost\\e$", L"e:\\", false},
        {L"\\\\other\\C$\\x", L"\\\\other\\C$\\x", false},
        {L"\\\\other\\C$\\x", L"C:\\x", true},
        {L"\\\\PC\\c$data\\x", L"\\\\PC\\c$data\\x", false},
        {L"\\\\PC\\print$\\x", L"C:\\spool\\x", false},
        {L"\\\\PC\\IPC$\\x", L"\\\\PC\\IPC$\\x", false},
    };
    for (const auto& [path, local, force] : cases)
        EXPECT_EQ(TPathForms::ToLocal(path, false, force), local) << path;
    EXPECT_EQ(TPathForms::ToLocal(L"\\\\other\\x\\y", true), L"");
    EXPECT_TRUE(TPathForms::Equals(L"C:\\Data\\a", L"\\\\PC\\Data\\a"));
    EXPECT_FALSE(TPathForms::Equals(L"C:\\Data\\a", L"\\\\PC\\Data\\a", false, false));
    EXPECT_EQ(TPathForms::ToUNCCanonic(L"D:\\x"), L"\\\\PC\\D$\\x");
    EXPECT_EQ(TPathForms::ToUNCCanonic(L"D:\\x", L"host"), L"\\\\host\\D$\\x");
    EXPECT_EQ(TPathForms::NetShareToLocalPath(L"\\\\PC\\Data"), L"C:\\Data");
    EXPECT_EQ(TPathForms::NetShareToLocalPath(L"\\\\?\\UNC\\PC\\Data\\"), L"C:\\Data");
    EXPECT_EQ(TPathForms::GetServerName(L"\\\\srv\\s\\x"), L"srv");
    EXPECT_EQ(TPathForms::GetServerName(L"C:\\x"), L"PC");
    EXPECT_TRUE(TPathForms::ServerEquals(L"\\\\srv\\a\\x", L"\\\\SRV\\b"));
    EXPECT_FALSE(TPathForms::ServerEquals(L"\\\\srv\\a\\x", L"\\\\other\\b"));
    EXPECT_TRUE(TPathForms::IsLocalPath(L"\\\\PC\\Data"));
    EXPECT_FALSE(TPathForms::IsLocalPath(L"M:\\plans"));
}

TEST(PathFormsTest, SubPathsAcrossBothForms)
{
    TSharedComputer computer;
    EXPECT_FALSE(TPath::IsSubPathOf(L"C:\\Data", L"\\\\PC\\Data\\a"));
    TPath::SetLocalFormResolver([](std::wstring_view pPath) { return TPathForms::ToLocal(pPath); });
    EXPECT_TRUE(TPath::IsSubPathOf(L"C:\\Data", L"\\\\PC\\Data\\a"));
    EXPECT_TRUE(TPath::IsSubPathOf(L"\\\\pc\\data", L"C:\\Data\\a\\b"));
    EXPECT_FALSE(TPath::IsSubPathOf(L"C:\\Data", L"\\\\PC\\Data\\a", false));
    EXPECT_FALSE(TPath::IsSubPathOf(L"C:\\Data", L"\\\\PC\\Data"));
    TPath::SetLocalFormResolver(nullptr);
}

TEST(PathFormsTest, KindsOfFolders)
{
    EXPECT_TRUE(TPathForms::IsSystemFolder(TPathForms::GetWindowsPath() + L"\\system32"));
    EXPECT_TRUE(TPathForms::IsSystemFolder(L"X:\\System Volume Information\\y"));
    EXPECT_FALSE(TPathForms::IsSystemFolder(L"X:\\Users\\me"));
    EXPECT_TRUE(TPathForms::IsRecycleBinFolder(L"C:\\$Recycle.Bin\\S-1"));
    EXPECT_TRUE(TPathForms::IsShadowCopy(L"\\\\?\\GLOBALROOT\\Device\\HarddiskVolumeShadowCopy3\\x"));
    EXPECT_EQ(TPathForms::GetCurrentDrive().size(), 2u);
}

} // namespace
} // namespace zub
