#include "system/Security.h"

#include "foundation/files/FileSecurity.h"
#include "platform/runtime/Exception.h"
#include "system/AccountLookup.h"

#include <sddl.h>

#include <cstring>
#include <vector>

namespace zub {

void* TSecurity::AllocMemForSecurityObject(size_t pBytes, void* pPrevious)
{
    FreeMemForSecurityObject(pPrevious);
    void* block = LocalAlloc(LPTR, pBytes);
    if (!block) {
        const DWORD error = GetLastError();
        throw EOSError(error, L" Mem Size: " + std::to_wstring(pBytes));
    }
    return block;
}

void TSecurity::FreeMemForSecurityObject(void* pBlock) noexcept
{
    if (pBlock)
        LocalFree(pBlock);
}

bool TSidEqualityComparer::Equals(PSID pLeft, PSID pRight) noexcept
{
    return pLeft && pRight && EqualSid(pLeft, pRight);
}

bool TSidEqualityComparer::Equals(PSID pLeft, const SID_IDENTIFIER_AUTHORITY& pAuthority) noexcept
{
    SID_IDENTIFIER_AUTHORITY authority = pAuthority;
    PSID built = nullptr;
    if (!pLeft || !AllocateAndInitializeSid(&authority, 1, 0, 0, 0, 0, 0, 0, 0, 0, &built))
        return false;
    const bool equal = EqualSid(pLeft, built);
    FreeSid(built);
    return equal;
}

TLocalMemory AllocZeroedLocal(size_t pBytes) noexcept
{
    return TLocalMemory(LocalAlloc(LPTR, pBytes));
}

TLocalSid DuplicateSidLocal(PSID pSid) noexcept
{
    if (!pSid || !IsValidSid(pSid))
        return {};
    const DWORD length = GetLengthSid(pSid);
    TLocalSid copy = AllocZeroedLocal(length);
    if (copy && !CopySid(length, SidOf(copy), pSid))
        copy.Reset();
    return copy;
}

TLocalSid GetProcessUserSidLocal() noexcept
{
    try {
        std::vector<BYTE> sid = GetProcessUserSid();
        return sid.empty() ? TLocalSid() : DuplicateSidLocal(sid.data());
    } catch (...) {
        return {};
    }
}

bool StringToSid(TLocalSid& pSid, std::wstring_view pText) noexcept
{
    PSID sid = nullptr;
    const std::wstring text(pText);
    const bool converted = ConvertStringSidToSidW(text.c_str(), &sid);
    pSid.Reset(converted ? sid : nullptr);
    return converted;
}

void LookupAccountNameSid(TLocalSid& pSid, std::wstring_view pAccountName, std::wstring& pDomain, SID_NAME_USE& pUse)
{
    pSid.Reset();
    std::vector<BYTE> sid;
    const DWORD error = AccountLookup().LookupName(std::wstring(pAccountName), sid, pDomain, pUse);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, pAccountName);
    pSid = DuplicateSidLocal(sid.data());
}

bool SidEquals(const TLocalSid& pSid, PSID pOther) noexcept
{
    return TSidEqualityComparer::Equals(SidOf(pSid), pOther);
}

void FreeSidLocal(TLocalSid& pSid) noexcept
{
    pSid.Reset();
}

} // namespace zub
