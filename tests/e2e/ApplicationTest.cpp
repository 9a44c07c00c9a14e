// Starts build/Brisklocate.exe on the test display, finds its main window, takes a picture of the screen and
// closes the program again.
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"
#include "support/PumpUntil.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

constexpr wchar_t cMainWindowClass[] = L"TBrisklocateMainForm";
constexpr wchar_t cMainWindowTitle[] = L"Brisklocate";

std::wstring ProductPath()
{
    // The test programs live in build/tests, the product in build.
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path.resize(path.find_last_of(L'\\'));
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"Brisklocate.exe";
}

HWND FindMainWindow(DWORD pProcessId)
{
    struct TSearch {
        DWORD processId;
        HWND found;
    } search{pProcessId, nullptr};
    EnumWindows(
        [](HWND pWindow, LPARAM pSearch) -> BOOL {
            auto& s = *reinterpret_cast<TSearch*>(pSearch);
            DWORD owner = 0;
            GetWindowThreadProcessId(pWindow, &owner);
            wchar_t className[64] = {};
            GetClassNameW(pWindow, className, 64);
            if (owner == s.processId && std::wstring_view(className) == cMainWindowClass) {
                s.found = pWindow;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST(ApplicationTest, StartsShowsItsMainWindowAndCloses)
{
    const std::wstring product = ProductPath();
    ASSERT_NE(GetFileAttributesW(product.c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(product);
    std::wstring commandLine = L"\"" + product + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    PROCESS_INFORMATION started{};
    ASSERT_TRUE(CreateProcessW(product.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                               &startup, &started));
    TKernelHandle process(started.hProcess);
    TKernelHandle thread(started.hThread);
    // Whatever happens below, the program does not outlive the test.
    const TScopeGuard ending([&] {
        if (WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(process.Get(), 99);
    });

    HWND window = nullptr;
    ASSERT_TRUE(
        PumpUntil([&] { return (window = FindMainWindow(started.dwProcessId)) != nullptr; }, std::chrono::seconds(30)))
        << "no window of class " << ToUtf8(cMainWindowClass);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    EXPECT_STREQ(title, cMainWindowTitle);
    EXPECT_TRUE(IsWindowVisible(window));

    // A picture of the whole test display, for people to look at (build/screenshots).
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ZUB_SCREENSHOTS", folder, MAX_PATH) > 0) {
        PumpFor(std::chrono::milliseconds(500));
        const std::wstring picture = std::wstring(folder) + L"/ApplicationTest.png";
        const THostResult shot = RunOnHost({L"import", L"-window", L"root", picture});
        EXPECT_EQ(shot.ExitCode, 0u) << shot.Output;
    }

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.Get(), 20000), WAIT_OBJECT_0) << "the program did not end after WM_CLOSE";
    DWORD exitCode = 1;
    GetExitCodeProcess(process.Get(), &exitCode);
    EXPECT_EQ(exitCode, 0u);
}

} // namespace
} // namespace zub
