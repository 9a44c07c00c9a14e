#include "foundation/core/System.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/OsFlags.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Locks.h"
#include "platform/runtime/RegEx.h"

#include <mutex>
#include <psapi.h>
#include <shared_mutex>

namespace zub {

namespace {

constexpr std::wstring_view cNoWindowArguments = L"At least one argument (class name, window title) has to be defined.";
constexpr std::wstring_view cInvalidWindowHandle = L"Invalid window handle.";

/// The ribbon framework's class; its header is not part of the toolchain.
constexpr CLSID cUIRibbonFramework = {0x926749FA, 0x2615, 0x4987, {0x88, 0x45, 0xC3, 0x3E, 0x65, 0xF2, 0xB9, 0x57}};

struct TComputerNameCache {
    TSlimLock Lock;
    std::wstring Name;
};

TComputerNameCache& ComputerNameCache()
{
    static TComputerNameCache cache;
    return cache;
}

OSVERSIONINFOEXW VersionRecord() noexcept
{
    // RtlGetVersion tells the truth where GetVersionEx answers what the manifest allows.
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion =
        reinterpret_cast<TRtlGetVersion>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
    OSVERSIONINFOEXW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!getVersion || getVersion(reinterpret_cast<OSVERSIONINFOW*>(&info)) != 0)
        info.dwOSVersionInfoSize = 0;
    return info;
}

HWND FindTopLevelWindow(std::wstring_view pClassName, std::wstring_view pTitle) noexcept
{
    const std::wstring className(pClassName), title(pTitle);
    return FindWindowW(className.empty() ? nullptr : className.c_str(), title.empty() ? nullptr : title.c_str());
}

bool PostClose(HWND pWindow) noexcept
{
    return pWindow && PostMessageW(pWindow, WM_CLOSE, 0, 0);
}

bool BringToFront(HWND pWindow) noexcept
{
    ShowWindow(pWindow, SW_SHOW);
    if (IsIconic(pWindow))
        ShowWindow(pWindow, SW_RESTORE);
    return SetForegroundWindow(pWindow);
}

} // namespace

uint64_t TSystem::TickCount() noexcept
{
    return Clock().TickCount();
}

bool TSystem::IsTimeElapsed(uint64_t pStartTickCount, uintptr_t pTimeSpan) noexcept
{
    return TickCount() - pStartTickCount < pTimeSpan;
}

std::wstring TSystem::GetComputerName()
{
    TComputerNameCache& cache = ComputerNameCache();
    {
        std::shared_lock lock(cache.Lock);
        if (!cache.Name.empty())
            return cache.Name;
    }
    wchar_t buffer[261]{};
    DWORD length = 260;
    if (!GetComputerNameW(buffer, &length))
        return {};
    std::lock_guard lock(cache.Lock);
    cache.Name.assign(buffer, length);
    return cache.Name;
}

std::wstring TSystem::GetExecutingFile()
{
    std::wstring path(32767, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    path.resize(length);
    return path;
}

std::wstring TSystem::GetExecutableDir()
{
    std::wstring path = GetExecutingFile();
    const size_t slash = path.find_last_of(L"\\/");
    path.resize(slash == std::wstring::npos ? 0 : slash);
    return path;
}

bool TSystem::IsWindowsServer() noexcept
{
    static const BYTE productType = VersionRecord().wProductType;
    return productType == VER_NT_DOMAIN_CONTROLLER || productType == VER_NT_SERVER;
}

bool TSystem::Is64BitSystem() noexcept
{
    SYSTEM_INFO info{};
    GetNativeSystemInfo(&info);
    return info.wProcessorArchitecture == PROCESSOR_ARCHITECTURE_AMD64;
}

bool TSystem::InSaveMode() noexcept
{
    return GetSystemMetrics(SM_CLEANBOOT) != 0;
}

bool TSystem::IsAccessDeniedError(DWORD pErrorCode) noexcept
{
    return pErrorCode == ERROR_ACCESS_DENIED || pErrorCode == ERROR_BAD_NETPATH ||
           pErrorCode == ERROR_NETNAME_DELETED || pErrorCode == ERROR_NETWORK_ACCESS_DENIED;
}

std::wstring TSystem::GetLastErrorMessage()
{
    const DWORD code = GetLastError();
    return code == 0 ? std::wstring() : GetSystemErrorText(code);
}

uint64_t TSystem::GetFreeAvailableMemory() noexcept
{
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

int64_t TSystem::GetWorkingSetSize() noexcept
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return -1;
    return static_cast<int64_t>(counters.WorkingSetSize);
}

uint32_t TSystem::GetMemoryAllocationGranularity() noexcept
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwAllocationGranularity;
}

std::wstring TSystem::GetOSDescription()
{
    const OSVERSIONINFOEXW info = VersionRecord();
    if (info.dwOSVersionInfoSize == 0)
        return L"Windows";
    return L"Windows (Version " + std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion) +
           L", Build " + std::to_wstring(info.dwBuildNumber) + L", 64-bit Edition)";
}

std::wstring TSystem::ResolveErrorMessage(std::wstring_view pErrorString)
{
    static const TRegEx errorNumber(L"error.*?(\\d+)", TRegExOption::IgnoreCase);
    const TRegExMatch match = errorNumber.Match(pErrorString);
    if (!match.Success())
        return std::wstring(pErrorString);
    // A number too long for a code names no system text.
    const std::wstring& digits = match.Group(1).Value;
    const unsigned long code = digits.size() <= 10 ? std::wcstoul(digits.c_str(), nullptr, 10) : 0;
    return std::wstring(pErrorString) + L"\r\n--> " + GetSystemErrorText(code);
}

bool TSystem::SetEnvironmentVariable(std::wstring_view pVarName, std::wstring_view pVarValue) noexcept
{
    try {
        return SetEnvironmentVariableW(std::wstring(pVarName).c_str(), std::wstring(pVarValue).c_str());
    } catch (...) {
        return false;
    }
}

void TSystem::DisablePowerSave() noexcept
{
    SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_CONTINUOUS);
}

bool TSystem::IsWindowsRibbonFrameworkAvailable() noexcept
{
    // The caller's apartment, if any, stays as it is; without one the test needs its own.
    const HRESULT initialised = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    TComPtr<IUnknown> framework;
    const HRESULT created = CoCreateInstance(cUIRibbonFramework, nullptr, CLSCTX_INPROC_SERVER | CLSCTX_LOCAL_SERVER,
                                             IID_IUnknown, framework.PutVoid());
    framework.Reset();
    if (SUCCEEDED(initialised))
        CoUninitialize();
    return SUCCEEDED(created);
}

bool TSystem::CloseAppByCaption(std::wstring_view pCaption) noexcept
{
    try {
        return PostClose(FindTopLevelWindow({}, pCaption));
    } catch (...) {
        return false;
    }
}

bool TSystem::CloseAppByClassName(std::wstring_view pClassName) noexcept
{
    try {
        return PostClose(FindTopLevelWindow(pClassName, {}));
    } catch (...) {
        return false;
    }
}

HWND TSystem::GetWindowFromProcessID(DWORD pProcessId) noexcept
{
    struct TSearch {
        DWORD ProcessId;
        HWND Found = nullptr;
    } search{pProcessId};
    EnumWindows(
        [](HWND pWindow, LPARAM pData) -> BOOL {
            auto& state = *reinterpret_cast<TSearch*>(pData);
            DWORD owner = 0;
            GetWindowThreadProcessId(pWindow, &owner);
            if (owner != state.ProcessId || GetWindow(pWindow, GW_OWNER) != nullptr)
                return TRUE;
            if (!IsWindowVisible(pWindow) && !IsIconic(pWindow))
                return TRUE;
            state.Found = pWindow;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.Found;
}

bool TSystem::SetForegroundApplication(std::wstring_view pClassName, std::wstring_view pWindowTitle)
{
    if (pClassName.empty() && pWindowTitle.empty())
        throw EInvalidArgumentValue(std::wstring(cNoWindowArguments));
    const HWND window = FindTopLevelWindow(pClassName, pWindowTitle);
    if (!window)
        throw EInvalidArgumentValue(std::wstring(cInvalidWindowHandle));
    return BringToFront(window);
}

bool TSystem::SetForegroundApplication(HANDLE pProcessHandle) noexcept
{
    const DWORD processId = GetProcessId(pProcessHandle);
    if (processId == 0)
        return false;
    const HWND window = GetWindowFromProcessID(processId);
    return window && BringToFront(window);
}

} // namespace zub
