// Questions about Windows accounts (the thread's account, group membership, full name and comment) and acting as
// another account: logon with a user name and password, impersonation and its end.
#pragma once

#include "foundation/threads/ThreadSafeCache.h"
#include "system/UserServices.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

enum class TExtendedUserInfo : uint8_t { uiFullName, uiComment };

/// Full name and comment per user name (as the caller passed it, ignoring case), for a day.
class TUserCache
    : public TThreadSafeCache<std::wstring, TUserInfoRecord, TCaseInsensitiveKeyHash, TCaseInsensitiveKeyEqual> {
public:
    TUserCache();
};

/// Logon tokens per user name (case-sensitive), for a day. The cache owns them: a token that is replaced, removed or
/// cleared is closed.
class TUserTokenCache : public TThreadSafeCache<std::wstring, uintptr_t> {
public:
    TUserTokenCache();
    ~TUserTokenCache() override;

protected:
    void ValueNotify(const uintptr_t& pToken, TCollectionNotification pAction) override;
};

/// Any thread; the caches are process-wide. Results of type DWORD are Windows error codes, 0 meaning success.
class TUser {
public:
    TUser() = delete;
    static TUserCache& UserCache();
    static TUserTokenCache& TokenCache();

    /// The account name of the calling thread (the impersonated one while an impersonation lasts).
    static std::wstring GetLoggedOnUser();
    static bool IsLoggedOnInGroup(std::wstring_view pGroupName);
    static bool IsLoggedOnInGroup(const std::vector<std::wstring>& pGroupNames);
    static bool IsInGroup(std::wstring_view pUserName, std::wstring_view pGroupName);
    /// Whether a group of the account, directly or nested, matches one of the wildcard patterns. An account of this
    /// computer (DOMAIN\user with this computer's name) is not looked up: False.
    static bool IsInGroup(std::wstring_view pUserName, const std::vector<std::wstring>& pGroupNames);
    /// pUserName (no domain) is a member of the domain's Administrators group; False when the directory fails.
    static bool IsDomainAdmin(std::wstring_view pUserName);
    /// Full name and comment from the user database of the domain controller (else this computer); False with the
    /// cause in the last error.
    static bool GetUserInfoFromSystem(std::wstring_view pUserName, TUserInfoRecord& pUserInfo);
    /// Cached for a day, failures (empty texts) too.
    static std::wstring GetUserFullName(std::wstring_view pUserName);
    static std::wstring GetUserComment(std::wstring_view pUserName);
    /// Asked every time with the whole name; EInvalidArgumentValue for a value outside the enumeration.
    static std::wstring GetUserExtendedInfo(std::wstring_view pUserName, TExtendedUserInfo pInfo);

    /// Logs DOMAIN\user on (a service logon); the token is cached under pUserName and stays the cache's.
    static DWORD SupplyUser(std::wstring_view pUserName, std::wstring_view pPassword);
    static DWORD SupplyUser(std::wstring_view pUserName, std::wstring_view pPassword, HANDLE& pUserToken);
    /// Impersonates pUserToken on the calling thread, with the backup privilege first when asked.
    static DWORD LogOn(HANDLE pUserToken, bool pRequestBackupPrivilege);
    /// Impersonates the first cached token that works; 6 when none was supplied.
    static DWORD LogOn(bool pRequestBackupPrivilege);
    /// Ends the calling thread's impersonation.
    static DWORD LogOff();
};

} // namespace zub
