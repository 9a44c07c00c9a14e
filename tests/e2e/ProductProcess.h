// Starts the real Brisklocate.exe of the build for an end-to-end test, finds its main window and ends it again.
#pragma once

#include "platform/runtime/Handle.h"
#include "support/PumpUntil.h"
#include "support/TopWindows.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

inline constexpr wchar_t cMainWindowClass[] = L"Brisklocate";
inline constexpr wchar_t cMainWindowTitle[] = L"Brisklocate";

inline std::wstring ProductPath()
{
    // The test programs live in build/tests, the product in build.
    wchar_t own[MAX_PATH];
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::wstring path = own;
    path.resize(path.find_last_of(L'\\'));
    path.resize(path.find_last_of(L'\\') + 1);
    return path + L"Brisklocate.exe";
}

inline HWND FindMainWindow(DWORD pProcessId)
{
    const std::vector<HWND> windows = TopWindowsOf(pProcessId, cMainWindowClass);
    return windows.empty() ? nullptr : windows.front();
}

/// The product started with pArguments, ended by the guard at the latest when the test leaves.
struct TStartedProduct {
    TKernelHandle Process, Thread;
    DWORD ProcessId = 0;
    HWND Window = nullptr;

    TStartedProduct() = default;
    TStartedProduct(const TStartedProduct&) = delete;
    TStartedProduct& operator=(const TStartedProduct&) = delete;
    ~TStartedProduct()
    {
        if (Process && WaitForSingleObject(Process.Get(), 0) == WAIT_TIMEOUT)
            TerminateProcess(Process.Get(), 99);
    }
};

/// Starts the product without waiting for a window; false when it cannot be started.
inline bool LaunchProduct(TStartedProduct& pProduct, std::wstring_view pArguments = {})
{
    const std::wstring product = ProductPath();
    std::wstring commandLine = L"\"" + product + L"\"";
    if (!pArguments.empty())
        commandLine += L" " + std::wstring(pArguments);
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

/// Starts the product and waits for its main window; false when either fails.
inline bool StartProduct(TStartedProduct& pProduct, std::wstring_view pArguments = {})
{
    if (!LaunchProduct(pProduct, pArguments))
        return false;
    return PumpUntil([&] { return (pProduct.Window = FindMainWindow(pProduct.ProcessId)) != nullptr; },
                     std::chrono::seconds(30));
}

/// The exit code once the product has ended by itself within 20 s; 99 when it does not end.
inline DWORD ExitCodeOf(const TStartedProduct& pProduct)
{
    if (WaitForSingleObject(pProduct.Process.Get(), 20000) != WAIT_OBJECT_0)
        return 99;
    DWORD exitCode = 1;
    GetExitCodeProcess(pProduct.Process.Get(), &exitCode);
    return exitCode;
}

/// Closes the main window and waits for the program to end; its exit code, or 99 when it does not end.
inline DWORD CloseProduct(TStartedProduct& pProduct)
{
    PostMessageW(pProduct.Window, WM_CLOSE, 0, 0);
    return ExitCodeOf(pProduct);
}

} // namespace zub
