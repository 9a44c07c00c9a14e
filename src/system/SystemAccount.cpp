#include "system/SystemAccount.h"

#include "foundation/core/OsFlags.h"
#include "foundation/drives/RegUtils.h"
#include "platform/runtime/Handle.h"
#include "system/Process.h"

#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cEnableLua = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Policies\\System\\EnableLUA";

/// The thread's token, as the process itself, or the process's when the thread has none.
TKernelHandle QueryToken()
{
    HANDLE token = nullptr;
    if (OpenThreadToken(GetCurrentThread(), TOKEN_QUERY, TRUE, &token))
        return TKernelHandle(token);
    if (OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return TKernelHandle(token);
    return TKernelHandle();
}

} // namespace

std::wstring TSystemAccount::GetUserDomainName()
{
    std::wstring user, domain;
    TProcess::GetUserAndDomain(GetCurrentProcess(), user, domain);
    return domain;
}

bool TSystemAccount::IsUACActivated()
{
    return IsVistaOrHigher() && TRegUtils::GetKeyValue(cEnableLua, 0, HKEY_LOCAL_MACHINE) != 0;
}

bool TSystemAccount::IsLocalAdmin()
{
    const TKernelHandle token = QueryToken();
    if (!token)
        return false;
    std::vector<std::byte> groups(1024);
    DWORD needed = 0;
    if (!GetTokenInformation(token.Get(), TokenGroups, groups.data(), static_cast<DWORD>(groups.size()), &needed)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= groups.size())
            return false;
        groups.resize(needed);
        if (!GetTokenInformation(token.Get(), TokenGroups, groups.data(), static_cast<DWORD>(groups.size()), &needed))
            return false;
    }
    BYTE administrators[SECURITY_MAX_SID_SIZE] = {};
    DWORD size = sizeof administrators;
    if (!CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, administrators, &size))
        return false;
    const auto& list = *reinterpret_cast<const TOKEN_GROUPS*>(groups.data());
    for (DWORD i = 0; i < list.GroupCount; ++i)
        if (EqualSid(list.Groups[i].Sid, administrators))
            return true;
    return false;
}

} // namespace zub
