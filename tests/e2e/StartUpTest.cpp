// The start-up road of the real program: a second start hands its command line to the first and ends, and the
// install and delete switches change the registry, with or without a window afterwards.
#include "e2e/ProductProcess.h"
#include "platform/runtime/Utf.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

constexpr wchar_t cRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr wchar_t cSearchEntryCommand[] = L"Software\\Classes\\Directory\\shell\\Brisklocate2\\command";

std::optional<std::wstring> UserValue(const wchar_t* pKey, const wchar_t* pValue)
{
    wchar_t data[2048] = {};
    DWORD size = sizeof(data);
    if (RegGetValueW(HKEY_CURRENT_USER, pKey, pValue, RRF_RT_REG_SZ, nullptr, data, &size) != ERROR_SUCCESS)
        return std::nullopt;
    return std::wstring(data);
}

/// Sends a record as any other process could, and tells whether the window still answers afterwards.
bool SurvivesRecord(HWND pWindow, const void* pData, DWORD pBytes)
{
    COPYDATASTRUCT record{0, pBytes, const_cast<void*>(pData)};
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(pWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record), SMTO_NORMAL, 5000, &answer);
    return SendMessageTimeoutW(pWindow, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &answer) != 0;
}

/// Whether some window inside pWindow shows a text that holds pText.
bool ShowsText(HWND pWindow, const std::wstring& pText)
{
    struct TSearch {
        const std::wstring& Text;
        bool Found = false;
    } search{pText};
    EnumChildWindows(
        pWindow,
        [](HWND pChild, LPARAM pSearch) -> BOOL {
            auto& state = *reinterpret_cast<TSearch*>(pSearch);
            wchar_t text[1024] = {};
            DWORD_PTR length = 0;
            SendMessageTimeoutW(pChild, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 2000, &length);
            state.Found = std::wstring_view(text).find(state.Text) != std::wstring_view::npos;
            return !state.Found;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

TEST(StartUpTest, ASecondStartHandsItsCommandLineToTheFirstAndEnds)
{
    TStartedProduct first;
    ASSERT_TRUE(LaunchProduct(first, L""));
    // The running instance is found by its main window's class, the application title.
    ASSERT_TRUE(PumpUntil([&] { return (first.Window = FindMainWindow(first.ProcessId)) != nullptr; },
                          std::chrono::seconds(30)))
        << "the program shows no main window of the title's class";

    // Records of another process: none at all, an odd size, no data, and a text without its null.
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
    // The first shows the folder it was handed.
    EXPECT_TRUE(PumpUntil([&] { return ShowsText(first.Window, folder); }, std::chrono::seconds(10)));
    EXPECT_EQ(CloseProduct(first), 0u);
}

TEST(StartUpTest, InstallAndDeleteSwitchesChangeTheRegistry)
{
    const std::wstring quoted = L"\"" + ProductPath() + L"\"";
    const auto runAndEnd = [](std::wstring_view pArguments) {
        TStartedProduct product;
        EXPECT_TRUE(LaunchProduct(product, pArguments));
        const DWORD exitCode = ExitCodeOf(product);
        return exitCode;
    };
    EXPECT_EQ(runAndEnd(L"/INSTALL_AUTOSTART"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), quoted + L" /tray");
    EXPECT_EQ(runAndEnd(L"/DELETE_AUTOSTART"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), std::nullopt);

    {
        // The entry switches go on to the window: the program runs on.
        TStartedProduct product;
        ASSERT_TRUE(LaunchProduct(product, L"/INSTALL_SEARCH_CONTEXT_MENU"));
        EXPECT_TRUE(
            PumpUntil([&] { return UserValue(cSearchEntryCommand, nullptr).has_value(); }, std::chrono::seconds(20)));
        EXPECT_EQ(UserValue(cSearchEntryCommand, nullptr), quoted + L" /LIMITTODIR \"%1\"");
        EXPECT_EQ(WaitForSingleObject(product.Process.Get(), 1000), WAIT_TIMEOUT);
    }
    EXPECT_EQ(runAndEnd(L"/INSTALL_AUTOSTART"), 0u);
    ASSERT_TRUE(UserValue(cRunKey, L"Brisklocate"));
    EXPECT_EQ(runAndEnd(L"/UNINSTALL_ALL"), 0u);
    EXPECT_EQ(UserValue(cRunKey, L"Brisklocate"), std::nullopt);
    EXPECT_EQ(UserValue(cSearchEntryCommand, nullptr), std::nullopt);
}

} // namespace
} // namespace zub
