// A program that the foundation's tests start: it sets up the crash reporter, the debug log or temporary files
// as the program does at start-up, then does what its first argument says.
#include "foundation/core/Core.h"
#include "foundation/files/Files.h"
#include "foundation/messages/Debug.h"
#include "foundation/process/ExceptionLog.h"
#include "foundation/process/TemporaryFiles.h"
#include "platform/runtime/MainThread.h"

#include <cstdio>

namespace {

using namespace zub;

/// Message boxes are recorded in the file that ZUB_CHILD_BOXES names, so that nothing waits for a click.
int RecordBox(const std::wstring& pTitle, const std::wstring& pText, UINT)
{
    wchar_t path[MAX_PATH]{};
    if (GetEnvironmentVariableW(L"ZUB_CHILD_BOXES", path, MAX_PATH))
        WriteTextFile(path, pTitle + L"|" + pText + L"\r\n", true);
    return IDOK;
}

__attribute__((noinline)) void Fail(const wchar_t* pHow)
{
    if (wcscmp(pHow, L"av") == 0) {
        volatile int* nowhere = nullptr;
        *nowhere = 1;
    }
    throw EOSError(ERROR_ACCESS_DENIED, L"the child's own failure");
}

__attribute__((noinline)) void FailDeeper(const wchar_t* pHow)
{
    Fail(pHow);
    GetTickCount(); // keeps the call from becoming a jump
}

/// A visible top-level window of class ZubChildWindow, titled "Zub child window"; the child ends when it is closed.
int ShowWindowUntilClosed()
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = [](HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam) -> LRESULT {
        if (pMessage == WM_DESTROY)
            PostQuitMessage(0);
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    };
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"ZubChildWindow";
    RegisterClassW(&windowClass);
    const HWND window = CreateWindowExW(0, L"ZubChildWindow", L"Zub child window", WS_OVERLAPPEDWINDOW, 10, 10, 200,
                                        100, nullptr, nullptr, windowClass.hInstance, nullptr);
    ShowWindow(window, SW_SHOWNORMAL);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    const std::wstring mode = argc > 1 ? argv[1] : L"";
    InitializeCore();
    TMainThread::Initialize();
    if (mode == L"debuglog") {
        TDebug::Initialize();
        TDebug::Write(L"child line");
        TDebug::Finalize();
        return 0;
    }
    if (mode == L"window")
        return ShowWindowUntilClosed();
    if (mode == L"temp") {
        const std::wstring file = TTemporaryFiles::Get(L"txt"), folder = TTemporaryFiles::Get(L"");
        WriteTextFile(file, L"x", false);
        ForceDirectoriesLong(folder + L"\\inner");
        WriteTextFile(folder + L"\\inner\\f.txt", L"y", false);
        wprintf(L"%ls\n%ls\n", file.c_str(), folder.c_str());
        fflush(stdout);
        TTemporaryFiles::Finalize();
        return 0;
    }
    TExceptionLogUtils::SetHooks({.MessageBox = RecordBox, .Exit = [](UINT pCode) { ExitProcess(pCode); }});
    TExceptionLogUtils::Initialize();
    if (mode == L"off")
        TExceptionLogUtils::TurnOffExceptionLog();
    FailDeeper(mode == L"av" ? L"av" : L"throw");
    return 0;
}
