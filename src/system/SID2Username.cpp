#include "system/SID2Username.h"

#include "foundation/files/PathForms.h"
#include "foundation/messages/CommonMessageManager.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "system/AccountLookup.h"

#include <cwctype>

namespace zub {

namespace {

constexpr uint64_t cAccountCacheAge = 86400000;
constexpr wchar_t cNameNotResolved[] = L"The SID of the account %s could not be looked up: %s";

bool StartsWithSidPrefix(std::wstring_view pText)
{
    return pText.size() >= 3 && std::towupper(pText[0]) == L'S' && pText[1] == L'-' && pText[2] == L'1';
}

} // namespace

TSidBytes SidBytesOf(PSID pSid)
{
    if (!pSid || !IsValidSid(pSid))
        return {};
    const auto* bytes = static_cast<const BYTE*>(pSid);
    return TSidBytes(bytes, bytes + GetLengthSid(pSid));
}

size_t TSidBytesHash::operator()(const TSidBytes& pSid) const noexcept
{
    size_t hash = 1469598103934665603ull;
    for (const BYTE value : pSid)
        hash = (hash ^ value) * 1099511628211ull;
    return hash;
}

TSidCache::TSidCache()
{
    SetMaxAge(cAccountCacheAge);
}

TSidCache& TSID2Username::GetCache()
{
    // A function-local static is created exactly once, also when two threads ask first at the same time.
    static TSidCache cache;
    return cache;
}

std::wstring TSID2Username::GetSidAsString(PSID pSid)
{
    if (!pSid || !IsValidSid(pSid))
        return {};
    std::wstring text = L"S-1-" + std::to_wstring(GetSidIdentifierAuthority(pSid)->Value[5]);
    const BYTE count = *GetSidSubAuthorityCount(pSid);
    for (DWORD index = 0; index < count; ++index)
        text += L"-" + std::to_wstring(static_cast<unsigned long>(*GetSidSubAuthority(pSid, index)));
    return text;
}

std::wstring TSID2Username::GetUserNameFromSystem(PSID pSid, std::wstring_view pSystemName)
{
    IAccountLookup& lookup = AccountLookup();
    std::wstring name;
    // The system's look-up may leave an earlier error behind when it succeeds (1332 from the local attempt before
    // the server's answer): a name found says success.
    DWORD error = lookup.LookupSid(pSid, {}, name);
    if (error == ERROR_SUCCESS) {
        SetLastError(ERROR_SUCCESS);
        return name;
    }
    if (error == ERROR_NONE_MAPPED) {
        if (!pSystemName.empty() && lookup.LookupSid(pSid, std::wstring(pSystemName), name) == ERROR_SUCCESS) {
            SetLastError(ERROR_SUCCESS);
            return name;
        }
    }
    // The text is built first: building it may change the last error.
    name = error == ERROR_NONE_MAPPED || error == ERROR_INVALID_PARAMETER ? GetSidAsString(pSid)
                                                                          : SystemErrorMessage(error);
    SetLastError(error);
    return name;
}

namespace {

std::wstring LookUpAndCache(PSID pSid, std::wstring_view pFilePath, DWORD& pError)
{
    TSidCache& cache = TSID2Username::GetCache();
    const TSidBytes key = SidBytesOf(pSid);
    TSidCacheName cached;
    pError = ERROR_SUCCESS;
    if (!key.empty() && cache.TryExtractFromCache(key, cached))
        return cached.Name;
    const std::wstring system = TPath::GetDomain(TPathForms::MappedDriveToUNC(pFilePath));
    SetLastError(ERROR_SUCCESS);
    std::wstring name = TSID2Username::GetUserNameFromSystem(pSid, system);
    pError = GetLastError();
    if (pError != ERROR_INVALID_PARAMETER && !key.empty())
        cache.AddToCache(key, TSidCacheName{name, false});
    return name;
}

} // namespace

std::wstring TSID2Username::GetUserNameFromCache(PSID pSid, std::wstring_view pFilePath)
{
    DWORD error = ERROR_SUCCESS;
    std::wstring name = LookUpAndCache(pSid, pFilePath, error);
    // Set last, after every local of the look-up is gone, so that the caller sees the look-up's error.
    SetLastError(error);
    return name;
}

TSidBytes TSID2Username::GetSidForUserNameFromCache(std::wstring_view pUserName)
{
    TSidBytes key;
    GetCache().LookupKeyForValue(TSidCacheName{std::wstring(pUserName), true}, key);
    return key;
}

std::wstring SidToUserName(PSID pSid)
{
    return TSID2Username::GetUserNameFromCache(pSid, {});
}

bool UserNameToSid(TLocalSid& pSid, std::wstring_view pUserName)
{
    pSid.Reset();
    const TSidBytes cached = TSID2Username::GetSidForUserNameFromCache(pUserName);
    if (!cached.empty()) {
        pSid = DuplicateSidLocal(const_cast<BYTE*>(cached.data()));
        return static_cast<bool>(pSid);
    }
    TSidBytes sid;
    std::wstring domain;
    SID_NAME_USE use{};
    const DWORD error = AccountLookup().LookupName(std::wstring(pUserName), sid, domain, use);
    if (error == ERROR_SUCCESS) {
        pSid = DuplicateSidLocal(sid.data());
    } else if (error == ERROR_NONE_MAPPED && StartsWithSidPrefix(pUserName)) {
        if (!StringToSid(pSid, pUserName))
            return false;
    } else {
        TCommonMessageManager::WriteDebug(Format(cNameNotResolved, std::wstring(pUserName), SystemErrorMessage(error)));
        SetLastError(error);
        return false;
    }
    if (!pSid)
        return false;
    TSID2Username::GetCache().AddToCache(SidBytesOf(SidOf(pSid)), TSidCacheName{std::wstring(pUserName), true});
    return true;
}

namespace {

class TCachedOwnerAccounts final : public IOwnerAccounts {
public:
    std::wstring NameOfSid(PSID pSid, std::wstring_view pFilePath) override
    {
        return TSID2Username::GetUserNameFromCache(pSid, pFilePath);
    }

    DWORD SidOfName(std::wstring_view pAccountName, std::vector<BYTE>& pSid) override
    {
        TLocalSid sid;
        SetLastError(ERROR_SUCCESS);
        if (!UserNameToSid(sid, pAccountName)) {
            const DWORD error = GetLastError();
            pSid.clear();
            return error ? error : ERROR_NONE_MAPPED;
        }
        pSid = SidBytesOf(SidOf(sid));
        return ERROR_SUCCESS;
    }
};

} // namespace

IOwnerAccounts& CachedOwnerAccounts() noexcept
{
    static TCachedOwnerAccounts accounts;
    return accounts;
}

} // namespace zub
