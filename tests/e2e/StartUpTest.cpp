// The start-up road of the real program: a second start hands its command line to the first and ends, and the
// install and delete switches change the registry, with or without a window afterwards.
#include "e2e/ProductProcess.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

constexpr wchar_t cRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t cSearchEntryCommand[] = L"Software\\Classes\\Directory\\shell\\Brisklocate2\\command";

/// Starts the product without waiting for a window; false when it cannot be started.
bool LaunchProduct(TStartedProduct& pProduct, std::wstring_view pArguments)
{
    const std::wstring product = ProductPath();
    std::wstring commandLine = L"\"" + product + L"\" " + std::wstring(pArguments);
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION started{};
    if (!CreateProcessW(product.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &started))
        return false;
    pProduct.Process = TKernelHandle(started.hProcess);
    pProduct.Thread = TKernelHandle(started.hThread);
    pProduct.ProcessId = started.dwProcessId;
    return true;
}

/// The exit code once the product ended within 20 s; 99 when it did not.
DWORD ExitCodeOf(const TStartedProduct& pProduct)
{
    if (WaitForSingleObject(pProduct.Process.Get(), 20000) != WAIT_OBJECT_0)
        return 99;
    DWORD exitCode = 1;
    GetExitCodeProcess(pProduct.Process.Get(), &exitCode);
    return exitCode;
}

std::optional<std::wstring> UserValue(const wchar_t* pKey, const wchar_t* pValue)
{
    wchar_t data[2048] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, pKey, pValue, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

std::vector<std::wstring> DebugLogs()
{
    std::vector<std::wstring> found;
    const std::wstring desktop = TProgramFolders::GetDesktopFolder();
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((desktop + L"\\Brisklocate*-DebugLog.txt").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(desktop + L"\\" + data.cFileName);
    while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
}

/// Sends a record as any other process could, and tells whether the window still answers afterwards.
bool SurvivesRecord(HWND pWindow, const void* pData, DWORD pBytes)
{
    COPYDATASTRUCT record{0, pBytes, const_cast<void*>(pData)};
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(pWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 5000, &answer);
    return SendMessageTimeoutW(pWindow, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
}

TEST(StartUpTest, ASecondStartHandsItsCommandLineToTheFirstAndEnds)
{
    for (const std::wstring& old : DebugLogs())
        DeleteFileLong(old, true);
    TStartedProduct first;
    ASSERT_TRUE(StartProduct(first, L"/debuglog"));

    // A record of another process: none at all, an odd size, no data, and a text without its null.
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(first.Window, WM_COPYDATA, 0, 0, SMTO_NORMAL, 5000, &answer);
    const wchar_t unterminated[] = {L'a', L'b', L'c', L'd'};
    EXPECT_TRUE(SurvivesRecord(first.Window, unterminated, 6));
    EXPECT_TRUE(SurvivesRecord(first.Window, unterminated, 3));
    EXPECT_TRUE(SurvivesRecord(first.Window, nullptr, 8));

    const std::wstring folder = L"C:\\$Da ta\\\u00e4\u00e9\u4e2d";
    TStartedProduct second;
    ASSERT_TRUE(LaunchProduct(second, L"/LIMITTODIR \"" + folder + L"\""));
    EXPECT_EQ(ExitCodeOf(second), 0u);
    EXPECT_EQ(FindMainWindow(second.ProcessId), nullptr);
    EXPECT_EQ(WaitForSingleObject(first.Process.Get(), 0), WAIT_TIMEOUT) << "the first runs on";

    EXPECT_EQ(CloseProduct(first), 0u);
    const std::vector<std::wstring> logs = DebugLogs();
    ASSERT_EQ(logs.size(), 1u);
    const std::wstring log = ReadTextFile(logs[0]);
    DeleteFileLong(logs[0], true);
    EXPECT_NE(log.find(L"<Brisklocate.WMCopyData: /LIMITTODIR \"" + folder + L"\">"), std::wstring::npos)
        << ToUtf8(log);
    EXPECT_NE(log.find(L"<Brisklocate.WMCopyData: abc>"), std::wstring::npos) << "read within its size only";
}

TEST(StartUpTest, InstallAndDeleteSwitchesChangeTheRegistry)
{
    const std::wstring quoted = L"\"" + ProductPath() + L"\"";
    const auto runAndEnd = [](std::wstring_view pArguments) {
        TStartedProduct product;
        EXPECT_TRUE(LaunchProduct(product, pArguments));
        const DWORD exitCode = ExitCodeOf(product);
        EXPECT_EQ(FindMainWindow(product.ProcessId), nullptr);
        return exitCode;
    };
    EXPECT_EQ(runAndEnd(L"/INSTALL_AUTOSTART"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), quoted + L" /tray");
    EXPECT_EQ(runAndEnd(L"/DELETE_AUTOSTART"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), std::nullopt);

    {
        // The entry switches go on to the window.
        TStartedProduct product;
        ASSERT_TRUE(StartProduct(product, L"/INSTALL_SEARCH_CONTEXT_MENU"));
        EXPECT_EQ(UserValue(cSearchEntryCommand, nullptr), quoted + L" /LIMITTODIR \"%1\"");
        EXPECT_EQ(CloseProduct(product), 0u);
    }
    EXPECT_EQ(runAndEnd(L"/INSTALL_AUTOSTART"), 0u);
    ASSERT_TRUE(UserValue(cRunKey, L"Brisklocate"));
    EXPECT_EQ(runAndEnd(L"/UNINSTALL_ALL"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), std::nullopt);
    EXPECT_EQ(UserValue(cSearchEntryCommand, nullptr), std::nullopt);
}

} // namespace
} // namespace zub
