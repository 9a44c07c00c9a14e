#include "system/User.h"

#include "foundation/core/Exceptions.h"
#include "foundation/core/System.h"
#include "foundation/network/Network.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Mask.h"
#include "foundation/text/Path.h"
#include "foundation/text/StringTrim.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/TextCase.h"
#include "system/Security.h"

#include <shlwapi.h>

#include <set>

namespace zub {

namespace {

constexpr uint64_t cAccountCacheAge = 86400000;
constexpr wchar_t cAdministratorsSid[] = L"S-1-5-32-544";
constexpr wchar_t cGroupFilter[] = L"(&(objectSID=%s)(objectclass=group))";
constexpr wchar_t cMemberFilter[] = L"(&(memberOf=%s)(objectclass=user))";
constexpr wchar_t cExtendedInfoArgument[] = L"GetUserExtendedInfo(TExtendedUserInfo)";

std::wstring After(std::wstring_view pLine, wchar_t pCharacter)
{
    const std::wstring_view line = string_detail::Trimmed(pLine);
    const size_t at = line.find(pCharacter);
    return at == std::wstring_view::npos ? std::wstring() : std::wstring(line.substr(at + 1));
}

bool MatchesAny(const std::wstring& pGroup, const std::vector<std::wstring>& pPatterns)
{
    for (const std::wstring& pattern : pPatterns)
        if (PathMatchSpecW(pGroup.c_str(), pattern.c_str()))
            return true;
    return false;
}

/// Depth first through the groups' own groups; a group met before is not walked again, so a cycle ends.
bool WalkGroups(const std::vector<std::wstring>& pGroups, const std::wstring& pDomain,
                const std::vector<std::wstring>& pPatterns, std::set<std::wstring>& pVisited)
{
    for (const std::wstring& group : pGroups) {
        if (MatchesAny(group, pPatterns))
            return true;
        if (!pVisited.insert(LocaleLowerCase(group)).second)
            continue;
        if (WalkGroups(GroupDirectory().GroupsOfGroup(group, pDomain), pDomain, pPatterns, pVisited))
            return true;
    }
    return false;
}

/// DOMAIN\account at its backslashes; a piece in double quotes may hold a backslash.
std::vector<std::wstring> SplitAccount(std::wstring_view pName)
{
    std::vector<std::wstring> pieces(1);
    bool quoted = false;
    for (const wchar_t character : pName) {
        if (character == L'"')
            quoted = !quoted;
        else if (character == L'\\' && !quoted)
            pieces.emplace_back();
        else
            pieces.back() += character;
    }
    return pieces;
}

} // namespace

TUserCache::TUserCache()
{
    SetMaxAge(cAccountCacheAge);
}

TUserTokenCache::TUserTokenCache() : TThreadSafeCache(1)
{
    SetMaxAge(cAccountCacheAge);
}

TUserTokenCache::~TUserTokenCache()
{
    // Cleared here, while the override that closes the tokens still exists.
    Clear();
}

void TUserTokenCache::ValueNotify(const uintptr_t& pToken, TCollectionNotification pAction)
{
    if (pAction == TCollectionNotification::cnRemoved)
        AccountServices().CloseToken(reinterpret_cast<HANDLE>(pToken));
}

TUserCache& TUser::UserCache()
{
    static TUserCache cache;
    return cache;
}

TUserTokenCache& TUser::TokenCache()
{
    static TUserTokenCache cache;
    return cache;
}

std::wstring TUser::GetLoggedOnUser()
{
    return AccountServices().CurrentUserName();
}

bool TUser::IsLoggedOnInGroup(std::wstring_view pGroupName)
{
    return IsInGroup(GetLoggedOnUser(), pGroupName);
}

bool TUser::IsLoggedOnInGroup(const std::vector<std::wstring>& pGroupNames)
{
    return IsInGroup(GetLoggedOnUser(), pGroupNames);
}

bool TUser::IsInGroup(std::wstring_view pUserName, std::wstring_view pGroupName)
{
    return IsInGroup(pUserName, std::vector<std::wstring>{std::wstring(pGroupName)});
}

bool TUser::IsInGroup(std::wstring_view pUserName, const std::vector<std::wstring>& pGroupNames)
{
    std::wstring account(pUserName), domain;
    const size_t backslash = pUserName.find(L'\\');
    if (backslash != std::wstring_view::npos) {
        domain = pUserName.substr(0, backslash);
        account = pUserName.substr(backslash + 1);
        if (SameText(domain, TSystem::GetComputerName()))
            return false;
    }
    std::set<std::wstring> visited;
    return WalkGroups(GroupDirectory().GroupsOfUser(account, domain), domain, pGroupNames, visited);
}

bool TUser::IsDomainAdmin(std::wstring_view pUserName)
{
    std::wstring domain = TNetwork::GetMachineDomainName(L"");
    if (domain.empty())
        domain = TSystem::GetComputerName();
    if (domain.empty())
        return false;
    const std::wstring base = L"LDAP://" + domain;
    IGroupDirectory& directory = GroupDirectory();
    const auto groups = directory.Search(base, Format(cGroupFilter, cAdministratorsSid), L"distinguishedName");
    if (!groups || groups->empty() || groups->front().empty())
        return false;
    // The group's name comes from the directory and may hold characters that a filter reserves.
    const std::wstring group = After(groups->front().front(), L'=');
    const auto members = directory.Search(base, Format(cMemberFilter, EscapeLdapFilterValue(group)), L"sAMAccountName");
    if (!members)
        return false;
    for (const auto& row : *members)
        for (const std::wstring& line : row)
            if (SameText(After(line, L'='), pUserName))
                return true;
    return false;
}

bool TUser::GetUserInfoFromSystem(std::wstring_view pUserName, TUserInfoRecord& pUserInfo)
{
    pUserInfo = {};
    const std::wstring account = TPath::ExtractFileName(pUserName);
    const std::wstring server = TNetwork::GetDomainController(L"");
    const DWORD error = AccountServices().GetUserInfo(server, account, pUserInfo);
    if (error != ERROR_SUCCESS) {
        pUserInfo = {};
        SetLastError(error);
        return false;
    }
    return true;
}

namespace {

TUserInfoRecord CachedInfo(std::wstring_view pUserName)
{
    const std::wstring key(pUserName);
    TUserInfoRecord info;
    if (TUser::UserCache().TryExtractFromCache(key, info))
        return info;
    TUser::GetUserInfoFromSystem(pUserName, info);
    TUser::UserCache().AddToCache(key, info);
    return info;
}

} // namespace

std::wstring TUser::GetUserFullName(std::wstring_view pUserName)
{
    return CachedInfo(pUserName).fFullName;
}

std::wstring TUser::GetUserComment(std::wstring_view pUserName)
{
    return CachedInfo(pUserName).fComment;
}

std::wstring TUser::GetUserExtendedInfo(std::wstring_view pUserName, TExtendedUserInfo pInfo)
{
    TUserInfoRecord info;
    const DWORD error =
        AccountServices().GetUserInfo(TNetwork::GetDomainController(L""), std::wstring(pUserName), info);
    if (error != ERROR_SUCCESS) {
        SetLastError(error);
        return {};
    }
    switch (pInfo) {
    case TExtendedUserInfo::uiFullName:
        return info.fFullName;
    case TExtendedUserInfo::uiComment:
        return info.fComment;
    }
    throw EInvalidArgumentValue(cExtendedInfoArgument, std::to_wstring(static_cast<unsigned>(pInfo)), L"");
}

DWORD TUser::SupplyUser(std::wstring_view pUserName, std::wstring_view pPassword)
{
    HANDLE token = INVALID_HANDLE_VALUE;
    return SupplyUser(pUserName, pPassword, token);
}

DWORD TUser::SupplyUser(std::wstring_view pUserName, std::wstring_view pPassword, HANDLE& pUserToken)
{
    pUserToken = INVALID_HANDLE_VALUE;
    const std::wstring key(pUserName);
    uintptr_t cached = 0;
    if (TokenCache().TryExtractFromCache(key, cached)) {
        pUserToken = reinterpret_cast<HANDLE>(cached);
        return ERROR_SUCCESS;
    }
    std::wstring account = key, domain;
    if (key.find(L'\\') != std::wstring::npos) {
        const std::vector<std::wstring> pieces = SplitAccount(key);
        domain = pieces[0];
        account = pieces.size() > 1 ? pieces[1] : std::wstring();
    }
    HANDLE token = INVALID_HANDLE_VALUE;
    const DWORD error = AccountServices().Logon(account, domain, std::wstring(pPassword), token);
    if (error != ERROR_SUCCESS)
        return error;
    TokenCache().AddToCache(key, reinterpret_cast<uintptr_t>(token));
    pUserToken = token;
    return ERROR_SUCCESS;
}

DWORD TUser::LogOn(HANDLE pUserToken, bool pRequestBackupPrivilege)
{
    if (pRequestBackupPrivilege)
        TPrivilege::GetPrivilege(SE_BACKUP_NAME, pUserToken);
    return AccountServices().Impersonate(pUserToken);
}

DWORD TUser::LogOn(bool pRequestBackupPrivilege)
{
    TUserTokenCache& cache = TokenCache();
    const std::vector<std::wstring> names = cache.Keys();
    if (names.empty())
        return ERROR_INVALID_HANDLE;
    DWORD result = ERROR_INVALID_HANDLE;
    for (const std::wstring& name : names) {
        uintptr_t token = 0;
        cache.TryExtractFromCache(name, token);
        if (!token)
            continue;
        result = LogOn(reinterpret_cast<HANDLE>(token), pRequestBackupPrivilege);
        if (result == ERROR_SUCCESS)
            break;
    }
    return result;
}

DWORD TUser::LogOff()
{
    return AccountServices().RevertToSelf();
}

bool TSecurity::IsLoggedOnUserInGroup(std::wstring_view pGroupName)
{
    return TUser::IsLoggedOnInGroup(pGroupName);
}

} // namespace zub
