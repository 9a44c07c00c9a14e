#include "foundation/core/System.h"
#include "foundation/drives/RegUtils.h"
#include "foundation/files/Files.h"
#include "foundation/process/ApplicationHelper.h"
#include "foundation/text/Path.h"
#include "system/Process.h"
#include "system/ShellRoutines.h"
#include "system/SystemAccount.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zub {
namespace {

std::wstring TempFile(std::wstring_view pName)
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    return std::wstring(folder) + L"zub_" + std::to_wstring(GetCurrentProcessId()) + L"_" + std::wstring(pName);
}

TEST(ProcessStartTest, StartsThroughTheShellAndWaits)
{
    const std::wstring marker = TempFile(L"started.txt");
    DeleteFileLong(marker, true);
    EXPECT_TRUE(TProcess::Start(L"cmd.exe", L"/c echo started> \"" + marker + L"\"", true, L"", true, L""));
    // With the wait the program has done its work when Start returns.
    EXPECT_TRUE(FileExistsLong(marker));
    DeleteFileLong(marker, true);
    EXPECT_TRUE(TProcess::Start(L"cmd.exe", L"/c exit 3", true, L"C:\\", true, L""));
    // A file that does not exist is not tried here: the shell reports it in a message box of its own.
}

TEST(ProcessStartTest, TellsTheAccountOfAProcess)
{
    std::wstring user, domain;
    ASSERT_EQ(TProcess::GetUserAndDomain(GetCurrentProcess(), user, domain), 0u);
    wchar_t name[256] = {};
    DWORD length = 256;
    ASSERT_TRUE(GetUserNameW(name, &length));
    EXPECT_EQ(user, name);
    EXPECT_FALSE(domain.empty());
    EXPECT_EQ(TSystemAccount::GetUserDomainName(), domain);
    EXPECT_EQ(TSystemAccount::GetDomainName(), domain);
    EXPECT_NE(TProcess::GetUserAndDomain(nullptr, user, domain), 0u);
    EXPECT_TRUE(user.empty() && domain.empty());
}

TEST(SystemAccountTest, AdministratorsAndAccountControl)
{
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof administrators;
    ASSERT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size));
    BOOL member = FALSE;
    ASSERT_TRUE(CheckTokenMembership(nullptr, administrators, &member));
    // Without deny-only groups (no filtered token here) both tests agree.
    EXPECT_EQ(TSystemAccount::IsLocalAdmin(), member != FALSE);

    // The policy value lives in this test's own prefix; it is put back afterwards.
    const std::wstring value = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\EnableLUA";
    const bool existed = TRegUtils::GetKeyExists(value, HKEY_LOCAL_MACHINE);
    const int32_t saved = TRegUtils::GetKeyValue(value, 0, HKEY_LOCAL_MACHINE);
    TRegUtils::SetKeyValue(value, 1, HKEY_LOCAL_MACHINE);
    EXPECT_TRUE(TSystemAccount::IsUACActivated());
    TRegUtils::SetKeyValue(value, 0, HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(TSystemAccount::IsUACActivated());
    if (existed)
        TRegUtils::SetKeyValue(value, saved, HKEY_LOCAL_MACHINE);
    else
        TRegUtils::DeleteKey(value, HKEY_LOCAL_MACHINE);
}

/// What the fake shell was asked to start.
struct TStartCall {
    std::wstring File, Parameters, Folder, Verb;
    bool Wait = false, Hide = false;
};

class ShellRoutinesTest : public testing::Test {
protected:
    void Install(bool pSelectWorks)
    {
        SetShellRoutineHooks({.OpenFolderAndSelect =
                                  [this, pSelectWorks](std::wstring_view pPath) {
                                      fSelected.emplace_back(pPath);
                                      return pSelectWorks;
                                  },
                              .Start =
                                  [this](std::wstring_view pFile, std::wstring_view pParameters, bool pWait,
                                         std::wstring_view pFolder, bool pHide, std::wstring_view pVerb) {
                                      fStarted = TStartCall{std::wstring(pFile),
                                                            std::wstring(pParameters),
                                                            std::wstring(pFolder),
                                                            std::wstring(pVerb),
                                                            pWait,
                                                            pHide};
                                      return true;
                                  }});
    }
    void TearDown() override { SetShellRoutineHooks({}); }

    std::vector<std::wstring> fSelected;
    std::optional<TStartCall> fStarted;
};

TEST_F(ShellRoutinesTest, SelectsInExplorerOrOpensTheParentFolder)
{
    const std::wstring windows = TPath::ExcludeTrailingPathDelimiter(TSystem::GetExecutableDir());
    Install(true);
    EXPECT_TRUE(SelectInWindowsExplorer(windows + L"\\x.txt"));
    EXPECT_EQ(fSelected, std::vector<std::wstring>{windows + L"\\x.txt"});
    EXPECT_FALSE(fStarted);

    Install(false);
    EXPECT_TRUE(SelectInWindowsExplorer(windows + L"\\x.txt"));
    ASSERT_TRUE(fStarted);
    EXPECT_EQ(fStarted->File, windows);
    EXPECT_EQ(fStarted->Verb, L"");
    EXPECT_FALSE(fStarted->Wait);

    fStarted.reset();
    EXPECT_FALSE(SelectInWindowsExplorer(L"C:\\no such folder here\\x.txt"));
    EXPECT_FALSE(fStarted);
}

TEST_F(ShellRoutinesTest, StartsThisProgramElevatedWithItsOwnParameters)
{
    Install(false);
    EXPECT_TRUE(StartElevated(L"", L"", false, true));
    ASSERT_TRUE(fStarted);
    EXPECT_EQ(fStarted->File, TSystem::GetExecutingFile());
    EXPECT_EQ(fStarted->Parameters, TApplicationHelper::GetCommandLineParameters());
    EXPECT_EQ(fStarted->Folder, TSystem::GetExecutableDir());
    EXPECT_EQ(fStarted->Verb, L"runas");
    EXPECT_TRUE(fStarted->Wait);
    EXPECT_TRUE(fStarted->Hide);

    EXPECT_TRUE(StartElevated(L"C:\\tools\\setup.exe", L"", true, false));
    EXPECT_EQ(fStarted->File, L"C:\\tools\\setup.exe");
    EXPECT_EQ(fStarted->Parameters, L"");
    EXPECT_EQ(fStarted->Folder, L"C:\\tools");
    EXPECT_FALSE(fStarted->Wait);
}

} // namespace
} // namespace zub
