// The services behind the account routines, each behind one narrow interface: the directory that knows groups, the
// network user database, and logon with impersonation. They may ask a domain controller, and a test host has none.
#pragma once

#include "platform/runtime/WinApi.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zub {

/// The direct groups of one directory account or group, by account name and domain (empty: the computer's domain).
using TGroupsOfReader =
    std::function<std::vector<std::wstring>(const std::wstring& pName, const std::wstring& pDomain)>;

/// Where the system's group directory reads memberships: start-up installs the directory's group enumerators, which
/// answer the groups' names sorted and each once. An empty reader answers no groups.
struct TGroupsOf {
    TGroupsOfReader User;
    TGroupsOfReader Group;
};
/// Any thread; an empty member answers no groups.
void SetGroupsOf(TGroupsOf pGroupsOf);

/// The groups of accounts and of groups in a directory. Any thread.
class IGroupDirectory {
public:
    virtual ~IGroupDirectory() = default;
    /// The display names of the groups pAccount belongs to directly; pDomain empty means the computer's domain.
    virtual std::vector<std::wstring> GroupsOfUser(const std::wstring& pAccount, const std::wstring& pDomain) = 0;
    /// The display names of the groups the group pGroup belongs to directly.
    virtual std::vector<std::wstring> GroupsOfGroup(const std::wstring& pGroup, const std::wstring& pDomain) = 0;
    /// The rows of a directory search below pBasePath (each line "attribute=value"); nullopt when the search fails.
    virtual std::optional<std::vector<std::vector<std::wstring>>>
    Search(const std::wstring& pBasePath, const std::wstring& pFilter, const std::wstring& pAttribute) = 0;
};

/// Full name and comment of one account.
struct TUserInfoRecord {
    std::wstring fFullName;
    std::wstring fComment;
    bool operator==(const TUserInfoRecord&) const = default;
};

/// Logon, impersonation and the user database. Any thread; impersonation belongs to the calling thread.
class IAccountServices {
public:
    virtual ~IAccountServices() = default;
    /// The account name of the calling thread, impersonated or not; '' on failure.
    virtual std::wstring CurrentUserName() = 0;
    /// Network user information at level 2 from pServer ('' = this computer); 0 or the error code.
    virtual DWORD GetUserInfo(const std::wstring& pServer, const std::wstring& pAccount, TUserInfoRecord& pInfo) = 0;
    /// A service logon; 0 and a token that the caller then owns, or the error code.
    virtual DWORD Logon(const std::wstring& pAccount, const std::wstring& pDomain, const std::wstring& pPassword,
                        HANDLE& pToken) = 0;
    virtual DWORD Impersonate(HANDLE pToken) = 0;
    virtual DWORD RevertToSelf() = 0;
    virtual void CloseToken(HANDLE pToken) = 0;
};

/// The installed services; the system's own until the setters install others. Each setter returns the previous
/// one, and nullptr restores the system's own.
IGroupDirectory& GroupDirectory();
IGroupDirectory* SetGroupDirectory(IGroupDirectory* pDirectory) noexcept;
IAccountServices& AccountServices();
IAccountServices* SetAccountServices(IAccountServices* pServices) noexcept;

/// A value made safe for an LDAP filter (RFC 4515): "*", "(", ")", "\" and NUL as "\" and two hex digits.
std::wstring EscapeLdapFilterValue(std::wstring_view pValue);

} // namespace zub
