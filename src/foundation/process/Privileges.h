// Enables named privileges in a process token, and grants or revokes account rights through the Local Security
// Authority. The backup privilege, which opens any volume and file, is tried at most once per 500 ms.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// The LSA calls behind AddRemovePrivilege, cut close to the system so that a fake can stand in for them.
class IAccountRights {
public:
    virtual ~IAccountRights() = default;
    /// The account's SID, or empty when the name does not resolve.
    virtual std::vector<std::byte> LookupAccountSid(const std::wstring& pAccountName) = 0;
    /// Opens the local policy (all access), grants or revokes one right, closes the policy; the LSA status.
    virtual uint32_t OpenPolicyStatus() = 0;
    virtual uint32_t ChangeRight(const std::vector<std::byte>& pSid, const std::wstring& pRight, bool pAdd) = 0;
};

class TPrivilege {
public:
    /// Enables the privilege in the process's token; false also when the token cannot be opened.
    static bool GetPrivilege(const wchar_t* pPrivilege);
    /// Enables it in pToken: true only when the call succeeds and the last error is then 0 (the account holds it).
    static bool GetPrivilege(const wchar_t* pPrivilege, HANDLE pToken);
    /// Take-ownership, then restore (not tried when the first fails).
    static bool GetFileSystemPrivilege();
    static bool GetShutDownPrivilege();
    static bool GetDebugPrivilege();
    /// At most one attempt per 500 ms; false without trying during the 500 ms after any attempt, also a successful
    /// one. Every caller that asks for the backup privilege shares this throttle.
    static bool GetBackupPrivilege();
    /// Whether the shared throttle lets a backup-privilege attempt through now; when it does, the next one waits
    /// 500 ms.
    static bool TakeBackupPrivilegeTurn();

    /// Grants (pAddPermission) or revokes one account right; the LSA status (0 success), 1315 for an account without
    /// a SID. pDomain and pUserName are joined with one "\".
    static uint32_t AddRemovePrivilege(std::wstring_view pUserName, std::wstring_view pDomain,
                                       std::wstring_view pPermissionName, bool pAddPermission);
    static uint32_t AddLogOnAsServicePrivilege(std::wstring_view pUserName, std::wstring_view pDomain);

    /// Replaces the LSA calls (nullptr: the system's again). For tests.
    static void SetAccountRights(IAccountRights* pAccountRights);
};

/// Lets the file routines below this layer ask for the backup privilege after an access-denied error, through the
/// shared 500 ms throttle. Set at start-up; pInstall false takes it away again.
void InstallBackupPrivilegeRequest(bool pInstall);

} // namespace zub
