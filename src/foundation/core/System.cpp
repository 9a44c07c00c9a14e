#include "foundation/core/System.h"

#include "platform/runtime/Clock.h"

namespace zub {

uint64_t TSystem::TickCount() noexcept
{
    return Clock().TickCount();
}

bool TSystem::IsTimeElapsed(uint64_t pStartTickCount, uintptr_t pTimeSpan) noexcept
{
    return TickCount() - pStartTickCount < pTimeSpan;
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

bool TSystem::IsAccessDeniedError(DWORD pErrorCode) noexcept
{
    return pErrorCode == ERROR_ACCESS_DENIED || pErrorCode == ERROR_BAD_NETPATH ||
           pErrorCode == ERROR_NETNAME_DELETED || pErrorCode == ERROR_NETWORK_ACCESS_DENIED;
}

std::wstring TSystem::GetOSDescription()
{
    // RtlGetVersion tells the truth where GetVersionEx answers what the manifest allows.
    using TRtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const auto getVersion =
        reinterpret_cast<TRtlGetVersion>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion"));
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!getVersion || getVersion(&info) != 0)
        return L"Windows";
    return L"Windows (Version " + std::to_wstring(info.dwMajorVersion) + L"." + std::to_wstring(info.dwMinorVersion) +
           L", Build " + std::to_wstring(info.dwBuildNumber) + L", 64-bit Edition)";
}

} // namespace zub
