// Accounts that log on, impersonate and have full names, and a directory of groups, for tests: the services keep
// their state (the thread's account, open tokens, the searches asked) so that tests see what the routines did.
#pragma once

#include "platform/runtime/TextCase.h"
#include "system/UserServices.h"

#include <map>
#include <string>
#include <vector>

namespace zub {

/// Installs itself for its lifetime. Tokens are small numbers; impersonation changes CurrentUserName.
class TFakeAccountServices final : public IAccountServices {
public:
    // GetUserInfo matches by name alone, Logon by domain, name and password together.
    struct TAccount {
        std::wstring Domain, Name, Password;
        TUserInfoRecord Info;
    };

    // SetAccountServices hands back the services in force before, and the destructor reinstalls
    // them, so nested fakes must end in the reverse order of their start.
    TFakeAccountServices() : fPrevious(SetAccountServices(this)) {}
    ~TFakeAccountServices() override { SetAccountServices(fPrevious); }
    TFakeAccountServices(const TFakeAccountServices&) = delete;
    TFakeAccountServices& operator=(const TFakeAccountServices&) = delete;

    void AddAccount(TAccount pAccount) { fAccounts.push_back(std::move(pAccount)); }
    void SetSelf(std::wstring pName) { fSelf = std::move(pName); }
    int Logons() const noexcept { return fLogons; }
    int InfoLookups() const noexcept { return fInfoLookups; }
    int OpenTokens() const noexcept { return static_cast<int>(fTokens.size()); }
    const std::wstring& LastServer() const noexcept { return fLastServer; }

    // Code under test sees the account of the last successful Impersonate until RevertToSelf, then
    // the name from SetSelf again.
    std::wstring CurrentUserName() override { return fImpersonated.empty() ? fSelf : fImpersonated; }

    DWORD GetUserInfo(const std::wstring& pServer, const std::wstring& pAccount, TUserInfoRecord& pInfo) override
    {
        // Counted before the search, so look-ups that fail count too.
        ++fInfoLookups;
        fLastServer = pServer;
        // The server is recorded but does not narrow the search, and the first account with the
        // name wins whatever its domain.
        for (const TAccount& account : fAccounts)
            if (SameText(account.Name, pAccount)) {
                pInfo = account.Info;
                return ERROR_SUCCESS;
            }
        return NERR_UserNotFound;
    }

    DWORD Logon(const std::wstring& pAccount, const std::wstring& pDomain, const std::wstring& pPassword,
                HANDLE& pToken) override
    {
        ++fLogons;
        // The password must match exactly, while name and domain go through SameText. On failure
        // pToken is left as it was.
        for (const TAccount& account : fAccounts)
            if (SameText(account.Name, pAccount) && SameText(account.Domain, pDomain) &&
                account.Password == pPassword) {
                // The counter goes up before use, so the first token is 101 and the next 102. The
                // number of a closed token is not given out again, so using it later fails.
                pToken = reinterpret_cast<HANDLE>(++fNextToken);
                fTokens[fNextToken] = account.Name;
                return ERROR_SUCCESS;
            }
        return ERROR_LOGON_FAILURE;
    }

    DWORD Impersonate(HANDLE pToken) override
    {
        const auto found = fTokens.find(reinterpret_cast<uintptr_t>(pToken));
        // An unknown or closed token leaves the impersonation in force as it is.
        if (found == fTokens.end())
            return ERROR_INVALID_HANDLE;
        // The name is copied, so closing the token does not end the impersonation; it lasts until
        // RevertToSelf or another successful Impersonate.
        fImpersonated = found->second;
        return ERROR_SUCCESS;
    }

    DWORD RevertToSelf() override
    {
        fImpersonated.clear();
        return ERROR_SUCCESS;
    }

    // Closing a token twice, or one never given out, changes nothing. OpenTokens is 0 again once
    // every token was closed.
    void CloseToken(HANDLE pToken) override { fTokens.erase(reinterpret_cast<uintptr_t>(pToken)); }

private:
    static constexpr DWORD NERR_UserNotFound = 2221;

    std::vector<TAccount> fAccounts;
    std::map<uintptr_t, std::wstring> fTokens;
    std::wstring fSelf = L"tester";
    std::wstring fImpersonated;
    std::wstring fLastServer;
    uintptr_t fNextToken = 100;
    int fLogons = 0;
    int fInfoLookups = 0;
    IAccountServices* fPrevious;
};

/// Installs itself for its lifetime: groups of users and of groups by name (any case), and canned search rows.
class TFakeGroupDirectory final : public IGroupDirectory {
public:
    TFakeGroupDirectory() : fPrevious(SetGroupDirectory(this)) {}
    ~TFakeGroupDirectory() override { SetGroupDirectory(fPrevious); }
    TFakeGroupDirectory(const TFakeGroupDirectory&) = delete;
    TFakeGroupDirectory& operator=(const TFakeGroupDirectory&) = delete;

    void SetUserGroups(const std::wstring& pUser, std::vector<std::wstring> pGroups)
    {
        // Get lowers the name it looks for in the same way, so groups stored for "Admin" are found
        // for "ADMIN". A second call for the same user replaces the list.
        fUsers[AsciiLowerCase(pUser)] = std::move(pGroups);
    }
    void SetGroupGroups(const std::wstring& pGroup, std::vector<std::wstring> pGroups)
    {
        fGroups[AsciiLowerCase(pGroup)] = std::move(pGroups);
    }
    /// The rows a search with exactly this filter finds; other filters find nothing.
    void SetSearchRows(const std::wstring& pFilter, std::vector<std::vector<std::wstring>> pRows)
    {
        fRows[pFilter] = std::move(pRows);
    }
    // Counts look-ups for users and for groups, also those that find nothing; searches show up in
    // Filters instead.
    int Lookups() const noexcept { return fLookups; }
    const std::vector<std::wstring>& Filters() const noexcept { return fFilters; }

    std::vector<std::wstring> GroupsOfUser(const std::wstring& pAccount, const std::wstring&) override
    {
        ++fLookups;
        return Get(fUsers, pAccount);
    }

    std::vector<std::wstring> GroupsOfGroup(const std::wstring& pGroup, const std::wstring&) override
    {
        ++fLookups;
        return Get(fGroups, pGroup);
    }

    std::optional<std::vector<std::vector<std::wstring>>> Search(const std::wstring&, const std::wstring& pFilter,
                                                                 const std::wstring&) override
    {
        // Recorded before the rows are looked up, so filters that find nothing are listed as well.
        fFilters.push_back(pFilter);
        const auto found = fRows.find(pFilter);
        // The optional returned holds a value in both cases: an unknown filter gives an empty list
        // of rows, not nullopt.
        return found == fRows.end() ? std::vector<std::vector<std::wstring>>() : found->second;
    }

private:
    static std::vector<std::wstring> Get(const std::map<std::wstring, std::vector<std::wstring>>& pMap,
                                         const std::wstring& pName)
    {
        const auto found = pMap.find(AsciiLowerCase(pName));
        return found == pMap.end() ? std::vector<std::wstring>() : found->second;
    }

    // Kept apart, so a user and a group of the same name can have different groups.
    std::map<std::wstring, std::vector<std::wstring>> fUsers, fGroups;
    std::map<std::wstring, std::vector<std::vector<std::wstring>>> fRows;
    std::vector<std::wstring> fFilters;
    int fLookups = 0;
    IGroupDirectory* fPrevious;
};

} // namespace zub
