#include "foundation/process/Privileges.h"

#include "foundation/core/System.h"
#include "foundation/files/FileHooks.h"
#include "platform/runtime/Handle.h"

#include <ntsecapi.h>

namespace zub {

namespace {

/// 1315: the account name has no security identifier.
constexpr uint32_t cErrorNoneMapped = ERROR_INVALID_ACCOUNT_NAME;
constexpr uint64_t cBackupPrivilegeInterval = 500;

// One process-wide value without a lock: two threads trying within the same 500 ms only repeat a harmless enabling.
std::atomic<uint64_t> gNextBackupPrivilegeTick = 0;

class TSystemAccountRights final : public IAccountRights {
public:
    std::vector<std::byte> LookupAccountSid(const std::wstring& pAccountName) override
    {
        DWORD sidSize = 0, domainSize = 0;
        SID_NAME_USE use{};
        LookupAccountNameW(nullptr, pAccountName.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
        if (sidSize == 0)
            return {};
        std::vector<std::byte> sid(sidSize);
        std::wstring domain(domainSize + 1, L'\0');
        if (!LookupAccountNameW(nullptr, pAccountName.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use))
            return {};
        return sid;
    }
    uint32_t OpenPolicyStatus() override
    {
        LSA_HANDLE policy = nullptr;
        const NTSTATUS status = Open(policy);
        if (policy)
            LsaClose(policy);
        return static_cast<uint32_t>(status);
    }
    uint32_t ChangeRight(const std::vector<std::byte>& pSid, const std::wstring& pRight, bool pAdd) override
    {
        LSA_HANDLE policy = nullptr;
        NTSTATUS status = Open(policy);
        if (status != 0)
            return static_cast<uint32_t>(status);
        LSA_UNICODE_STRING right{};
        right.Buffer = const_cast<wchar_t*>(pRight.c_str());
        right.Length = static_cast<USHORT>(pRight.size() * sizeof(wchar_t));
        right.MaximumLength = static_cast<USHORT>(right.Length + sizeof(wchar_t));
        auto* sid = const_cast<std::byte*>(pSid.data());
        status =
            pAdd ? LsaAddAccountRights(policy, sid, &right, 1) : LsaRemoveAccountRights(policy, sid, FALSE, &right, 1);
        LsaClose(policy);
        return static_cast<uint32_t>(status);
    }

private:
    static NTSTATUS Open(LSA_HANDLE& pPolicy)
    {
        LSA_OBJECT_ATTRIBUTES attributes{};
        return LsaOpenPolicy(nullptr, &attributes, POLICY_ALL_ACCESS, &pPolicy);
    }
};

TSystemAccountRights gSystemAccountRights;
IAccountRights* gAccountRights = &gSystemAccountRights;

} // namespace

bool TPrivilege::GetPrivilege(const wchar_t* pPrivilege)
{
    TKernelHandle token;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, token.Put()))
        return false;
    return GetPrivilege(pPrivilege, token.Get());
}

bool TPrivilege::GetPrivilege(const wchar_t* pPrivilege, HANDLE pToken)
{
    TOKEN_PRIVILEGES privileges{};
    if (!LookupPrivilegeValueW(nullptr, pPrivilege, &privileges.Privileges[0].Luid))
        return false;
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    TOKEN_PRIVILEGES previous{};
    DWORD previousSize = sizeof previous;
    SetLastError(0);
    const bool adjusted = AdjustTokenPrivileges(pToken, FALSE, &privileges, sizeof previous, &previous, &previousSize);
    // A privilege that the account does not hold is reported through the last error only.
    return adjusted && GetLastError() == 0;
}

bool TPrivilege::GetFileSystemPrivilege()
{
    return GetPrivilege(SE_TAKE_OWNERSHIP_NAME) && GetPrivilege(SE_RESTORE_NAME);
}

bool TPrivilege::GetShutDownPrivilege()
{
    return GetPrivilege(SE_SHUTDOWN_NAME);
}

bool TPrivilege::GetDebugPrivilege()
{
    return GetPrivilege(SE_DEBUG_NAME);
}

bool TPrivilege::TakeBackupPrivilegeTurn()
{
    const uint64_t now = TSystem::TickCount();
    if (gNextBackupPrivilegeTick >= now)
        return false;
    gNextBackupPrivilegeTick = now + cBackupPrivilegeInterval;
    return true;
}

bool TPrivilege::GetBackupPrivilege()
{
    return TakeBackupPrivilegeTurn() && GetPrivilege(SE_BACKUP_NAME);
}

uint32_t TPrivilege::AddRemovePrivilege(std::wstring_view pUserName, std::wstring_view pDomain,
                                        std::wstring_view pPermissionName, bool pAddPermission)
{
    const uint32_t status = gAccountRights->OpenPolicyStatus();
    if (status != 0)
        return status;
    std::wstring account;
    if (!pDomain.empty())
        account = std::wstring(pDomain) + (pDomain.back() == L'\\' ? L"" : L"\\");
    account += pUserName;
    const std::vector<std::byte> sid = gAccountRights->LookupAccountSid(account);
    if (sid.empty())
        return cErrorNoneMapped;
    return gAccountRights->ChangeRight(sid, std::wstring(pPermissionName), pAddPermission);
}

uint32_t TPrivilege::AddLogOnAsServicePrivilege(std::wstring_view pUserName, std::wstring_view pDomain)
{
    return AddRemovePrivilege(pUserName, pDomain, L"SeServiceLogonRight", true);
}

void TPrivilege::SetAccountRights(IAccountRights* pAccountRights)
{
    gAccountRights = pAccountRights ? pAccountRights : &gSystemAccountRights;
}

void InstallBackupPrivilegeRequest(bool pInstall)
{
    if (pInstall)
        SetBackupPrivilegeRequest([] { TPrivilege::GetBackupPrivilege(); });
    else
        SetBackupPrivilegeRequest(nullptr);
}

} // namespace zub
