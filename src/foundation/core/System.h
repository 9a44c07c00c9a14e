// The system queries that everything else builds on: the tick count, the running executable, the computer, memory
// figures, error texts, and the windows of other processes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

/// Every function may run on any thread and reports failure through its result; only SetForegroundApplication
/// raises, for arguments that name no window.
class TSystem {
public:
    /// Milliseconds since an arbitrary start, as the installed clock tells them.
    static uint64_t TickCount() noexcept;
    /// True while fewer than pTimeSpan ms have passed since pStartTickCount.
    static bool IsTimeElapsed(uint64_t pStartTickCount, uintptr_t pTimeSpan) noexcept;
    /// The NetBIOS name of the computer; kept after the first success, '' (and asked again) when the system fails.
    static std::wstring GetComputerName();
    /// Full path of the running executable.
    static std::wstring GetExecutingFile();
    /// Its folder, without trailing backslash.
    static std::wstring GetExecutableDir();
    /// A domain controller or a server edition.
    static bool IsWindowsServer() noexcept;
    /// The operating system runs on x64.
    static bool Is64BitSystem() noexcept;
    /// Started in safe mode. The name is the one callers know.
    static bool InSaveMode() noexcept;
    /// 5, 53, 64 and 65: access denied, network path not found, network name deleted, network access denied.
    static bool IsAccessDeniedError(DWORD pErrorCode) noexcept;
    /// The system text of the calling thread's last error; '' when it is 0.
    static std::wstring GetLastErrorMessage();
    /// Available physical memory in bytes.
    static uint64_t GetFreeAvailableMemory() noexcept;
    /// This process's working set in bytes; -1 when the counters cannot be read.
    static int64_t GetWorkingSetSize() noexcept;
    static uint32_t GetMemoryAllocationGranularity() noexcept;
    /// The operating system as text: "Windows (Version 10.0, Build 19045, 64-bit Edition)".
    static std::wstring GetOSDescription();
    /// The same text, under the name callers of the product-name query use.
    static std::wstring GetWindowsProductName() { return GetOSDescription(); }

    /// pErrorString, and when it holds the word "error" followed later by a number, a line "--> " with the
    /// system's text for that number.
    static std::wstring ResolveErrorMessage(std::wstring_view pErrorString);
    /// For this process; True on success.
    static bool SetEnvironmentVariable(std::wstring_view pVarName, std::wstring_view pVarValue) noexcept;
    /// Keeps the system awake while the calling thread runs.
    static void DisablePowerSave() noexcept;
    /// The ribbon framework's class can be created.
    static bool IsWindowsRibbonFrameworkAvailable() noexcept;

    /// Post WM_CLOSE to the first top-level window of that title or class; True when one was found and posted.
    static bool CloseAppByCaption(std::wstring_view pCaption) noexcept;
    static bool CloseAppByClassName(std::wstring_view pClassName) noexcept;
    /// The first top-level window of the process, in the system's order, without owner and visible or minimised;
    /// nullptr when there is none.
    static HWND GetWindowFromProcessID(DWORD pProcessId) noexcept;
    /// Finds the window by class and title (one may be empty) and brings it to the front; the result is whether
    /// the system accepted the change. EInvalidArgumentValue when both are empty or no such window exists.
    static bool SetForegroundApplication(std::wstring_view pClassName, std::wstring_view pWindowTitle);
    /// The same for the first window of that process; False for a handle without process id.
    static bool SetForegroundApplication(HANDLE pProcessHandle) noexcept;
};

} // namespace zub
