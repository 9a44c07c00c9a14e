// Accounts for tests: names, domains and SIDs known to this computer and to named servers, with a count of the
// look-ups asked, so tests can see what the cache answered.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/runtime/TextCase.h"
#include "system/AccountLookup.h"

#include <sddl.h>

#include <string>
#include <vector>

namespace zub {

/// Installs itself for its lifetime.
class TFakeAccountLookup final : public IAccountLookup {
public:
    struct TAccount {
        std::wstring System; ///< empty: this computer
        std::wstring Domain;
        std::wstring Name;
        std::wstring Sid; ///< textual form
    };

    TFakeAccountLookup() : fPrevious(SetAccountLookup(this)) {}
    ~TFakeAccountLookup() override { SetAccountLookup(fPrevious); }
    TFakeAccountLookup(const TFakeAccountLookup&) = delete;
    TFakeAccountLookup& operator=(const TFakeAccountLookup&) = delete;

    void AddAccount(TAccount pAccount) { fAccounts.push_back(std::move(pAccount)); }
    /// Every look-up answers this error from now on (0 again for normal answers).
    void SetFailure(DWORD pError) noexcept { fFailure = pError; }
    int SidLookups() const noexcept { return fSidLookups; }
    int NameLookups() const noexcept { return fNameLookups; }

    /// Like the system's, a failure leaves its code as the last error and a success leaves the last error alone.
    DWORD LookupSid(PSID pSid, const std::wstring& pSystemName, std::wstring& pName) override
    {
        ++fSidLookups;
        if (fFailure)
            return Fail(fFailure);
        if (!pSid || !IsValidSid(pSid))
            return Fail(ERROR_INVALID_PARAMETER);
        for (const TAccount& account : fAccounts) {
            if (!SameText(account.System, pSystemName))
                continue;
            const std::vector<BYTE> sid = Parse(account.Sid);
            if (!sid.empty() && EqualSid(const_cast<BYTE*>(sid.data()), pSid)) {
                pName = account.Name;
                return ERROR_SUCCESS;
            }
        }
        return Fail(ERROR_NONE_MAPPED);
    }

    DWORD LookupName(const std::wstring& pAccountName, std::vector<BYTE>& pSid, std::wstring& pDomain,
                     SID_NAME_USE& pUse) override
    {
        ++fNameLookups;
        if (fFailure)
            return fFailure;
        for (const TAccount& account : fAccounts) {
            if (!account.System.empty())
                continue;
            if (SameText(pAccountName, account.Name) || SameText(pAccountName, account.Domain + L"\\" + account.Name)) {
                pSid = Parse(account.Sid);
                pDomain = account.Domain;
                pUse = SidTypeUser;
                return ERROR_SUCCESS;
            }
        }
        return ERROR_NONE_MAPPED;
    }

    static std::vector<BYTE> Parse(const std::wstring& pText)
    {
        TLocalMemory sid;
        if (!ConvertStringSidToSidW(pText.c_str(), reinterpret_cast<PSID*>(sid.Put())))
            return {};
        const auto* bytes = static_cast<const BYTE*>(sid.Get());
        return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid.Get()));
    }

private:
    static DWORD Fail(DWORD pError) noexcept
    {
        SetLastError(pError);
        return pError;
    }

    std::vector<TAccount> fAccounts;
    DWORD fFailure = 0;
    int fSidLookups = 0;
    int fNameLookups = 0;
    IAccountLookup* fPrevious;
};

} // namespace zub
