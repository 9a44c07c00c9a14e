#include "foundation/core/OsFlags.h"

#include <atomic>

namespace zub {

namespace {

std::atomic<bool> gIsVistaOrHigher{true};
std::atomic<bool> gIsWin7OrHigher{false};
std::atomic<bool> gIsWin8OrHigher{false};
std::atomic<bool> gChangeWow64Redirection{false};

} // namespace

void InitializeOsFlags() noexcept
{
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof(version);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const bool known = GetVersionExW(&version);
#pragma GCC diagnostic pop
    if (!known)
        return;
    const DWORD major = version.dwMajorVersion, minor = version.dwMinorVersion;
    gIsVistaOrHigher = major >= 6;
    gIsWin7OrHigher = (major >= 6 && minor >= 1) || major >= 7;
    gIsWin8OrHigher = (major >= 6 && minor >= 2) || major >= 7;
}

bool IsVistaOrHigher() noexcept
{
    return gIsVistaOrHigher;
}
bool IsWin7OrHigher() noexcept
{
    return gIsWin7OrHigher;
}
bool IsWin8OrHigher() noexcept
{
    return gIsWin8OrHigher;
}
bool ChangeWow64Redirection() noexcept
{
    return gChangeWow64Redirection;
}
void SetChangeWow64Redirection(bool pValue) noexcept
{
    gChangeWow64Redirection = pValue;
}

void SetOsFlagsForTests(bool pVistaOrHigher, bool pWin7OrHigher, bool pWin8OrHigher) noexcept
{
    gIsVistaOrHigher = pVistaOrHigher;
    gIsWin7OrHigher = pWin7OrHigher;
    gIsWin8OrHigher = pWin8OrHigher;
}

std::wstring GetSystemErrorText(unsigned long pCode)
{
    wchar_t buffer[1024]{};
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, pCode, 0,
                                        buffer, 1023, nullptr);
    std::wstring_view text(buffer, std::min<size_t>(length, 1023));
    text = text.substr(0, text.find(L'\0'));
    while (!text.empty() && text.front() <= L' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() <= L' ')
        text.remove_suffix(1);
    return std::wstring(text);
}

} // namespace zub
