// Starts build/Brisklocate.exe on the test display, finds its main window, takes a picture of the screen and
// closes the program again; started with the debug switch it writes its log, and a crash in it is reported.
#include "e2e/ProductProcess.h"
#include "e2e/WindowFinder.h"
#include "foundation/core/Maker.h"
#include "foundation/drives/Version.h"
#include "foundation/files/Files.h"
#include "foundation/files/SpecialFolders.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"
#include "support/HostCommand.h"
#include "support/PumpUntil.h"
#include "support/TopWindows.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// The files of pFolder whose names match pMask.
std::vector<std::wstring> FilesMatching(const std::wstring& pFolder, const std::wstring& pMask)
{
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((pFolder + L"\\" + pMask).c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
        return found;
    do
        found.push_back(pFolder + L"\\" + data.cFileName);
    while (FindNextFileW(search, &data));
    FindClose(search);
    return found;
}

TEST(ApplicationTest, StartsShowsItsMainWindowAndCloses)
{
    ASSERT_NE(GetFileAttributesW(ProductPath().c_str()), INVALID_FILE_ATTRIBUTES) << ToUtf8(ProductPath());
    TStartedProduct product;
    ASSERT_TRUE(StartProduct(product)) << "no window of class " << ToUtf8(cMainWindowClass);
    wchar_t title[128] = {};
    GetWindowTextW(product.Window, title, 128);
    EXPECT_STREQ(title, cMainWindowTitle);
    // The window is found as soon as it exists; it is shown a moment later, later still on a busy machine.
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(product.Window) != FALSE; }, std::chrono::seconds(10)));

    // A picture of the whole test display, for people to look at (build/screenshots).
    wchar_t folder[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"ZUB_SCREENSHOTS", folder, MAX_PATH) > 0) {
        PumpFor(std::chrono::milliseconds(500));
        const std::wstring picture = std::wstring(folder) + L"/ApplicationTest.png";
        const THostResult shot = RunOnHost({L"import", L"-window", L"root", picture});
        EXPECT_EQ(shot.ExitCode, 0u) << shot.Output;
    }
    EXPECT_EQ(CloseProduct(product), 0u) << "the program did not end after WM_CLOSE";
}

TEST(ApplicationTest, TheDebugSwitchWritesTheStartUpLinesToTheDesktop)
{
    const std::wstring desktop = TProgramFolders::GetDesktopFolder();
    const std::wstring mask = L"Brisklocate*-DebugLog.txt";
    for (const std::wstring& old : FilesMatching(desktop, mask))
        DeleteFileLong(old, true);
    {
        TStartedProduct product;
        ASSERT_TRUE(StartProduct(product));
        EXPECT_EQ(CloseProduct(product), 0u);
    }
    EXPECT_TRUE(FilesMatching(desktop, mask).empty());

    TStartedProduct product;
    ASSERT_TRUE(StartProduct(product, L"/debuglog /PASSWORD topsecret"));
    EXPECT_EQ(CloseProduct(product), 0u);
    const std::vector<std::wstring> logs = FilesMatching(desktop, mask);
    ASSERT_EQ(logs.size(), 1u);
    const std::wstring text = ReadTextFile(logs[0]);
    DeleteFileLong(logs[0], true);
    // The version in the name and the text is the version resource's own text.
    const std::wstring version = TVersion::GetFileInfo(TFileInfoKey::fiFileVersion, ProductPath(), false);
    ASSERT_FALSE(version.empty());
    EXPECT_TRUE(logs[0].ends_with(L"-V" + version + L"-DebugLog.txt")) << ToUtf8(logs[0]);
    EXPECT_NE(text.find(L"Application version: " + version + L" "), std::wstring::npos) << ToUtf8(text);
    EXPECT_NE(text.find(L"ACTIVE via CmdLineSwitch"), std::wstring::npos) << ToUtf8(text);
    EXPECT_NE(text.find(L"/debuglog /PASSWORD *****"), std::wstring::npos) << ToUtf8(text);
    EXPECT_EQ(text.find(L"topsecret"), std::wstring::npos);
}

/// Waits for the crash dialog of the process and clicks its button with that caption.
bool PressCrashDialogButton(DWORD pProcessId, const std::wstring& pCaption)
{
    for (int i = 0; i < 300; ++i) {
        for (const auto& [window, name] : TopWindowsOf(pProcessId))
            if (HWND button = e2e::ControlOf(window, L"Button", pCaption.c_str())) {
                e2e::Click(button);
                return true;
            }
        Sleep(100);
    }
    return false;
}

TEST(ApplicationTest, ACrashInTheProgramIsWrittenToItsBugReport)
{
    const std::wstring report = TProgramFolders::GetSpecialFolderPath(CSIDL_APPDATA) + L"\\" +
                                std::wstring(cMakerName) + L"\\Brisklocate\\bugreport.zcr";
    DeleteFileLong(report, true);
    TStartedProduct product;
    ASSERT_TRUE(StartProduct(product));
    // A thread that starts at an address holding no code: an access violation the program does not catch.
    TKernelHandle crashing(CreateRemoteThread(product.Process.Get(), nullptr, 0,
                                              reinterpret_cast<LPTHREAD_START_ROUTINE>(0x10), nullptr, 0, nullptr));
    ASSERT_TRUE(crashing) << GetLastError();
    // The report is written before the crash dialog shows; the user closes the program there.
    EXPECT_TRUE(PressCrashDialogButton(product.ProcessId, L"close application"));
    ASSERT_EQ(WaitForSingleObject(product.Process.Get(), 30000), WAIT_OBJECT_0) << "the program did not end";
    ASSERT_TRUE(FileExistsLong(report)) << ToUtf8(report);
    const std::wstring text = ReadTextFile(report);
    DeleteFileLong(report, true);
    EXPECT_NE(text.find(L"Access violation"), std::wstring::npos) << ToUtf8(text.substr(0, 2000));
    EXPECT_NE(text.find(L"CrashedThreadID"), std::wstring::npos);
}

} // namespace
} // namespace zub
