// The lowest layer of the security code: the memory of security objects (SIDs, access control lists, descriptors,
// token information), SID comparison and copies, the process user's SID and account names turned into SIDs.
#pragma once

#include "platform/runtime/Handle.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace zub {

/// A SID in zero-filled local memory, owned by whoever holds it.
using TLocalSid = TLocalMemory;
inline PSID SidOf(const TLocalSid& pSid) noexcept
{
    return static_cast<PSID>(pSid.Get());
}

/// Every security object the security code creates itself is a block of zero-filled local memory from here.
class TSecurity {
public:
    TSecurity() = delete;
    /// Releases pPrevious (when given) and returns a new zero-filled block; EOSError with the system's text,
    /// " Mem Size: " and the byte count when the allocation fails.
    static void* AllocMemForSecurityObject(size_t pBytes, void* pPrevious = nullptr);
    /// nullptr is allowed.
    static void FreeMemForSecurityObject(void* pBlock) noexcept;
    /// Whether the thread's account belongs to a group matching pGroupName (a wildcard pattern), nested groups too.
    static bool IsLoggedOnUserInGroup(std::wstring_view pGroupName);
};

/// Compares SIDs by content.
class TSidEqualityComparer {
public:
    static bool Equals(PSID pLeft, PSID pRight) noexcept;
    /// Whether pLeft is the SID of pAuthority with the one sub-authority 0 (such as Everyone or the null SID);
    /// False when that SID cannot be built.
    static bool Equals(PSID pLeft, const SID_IDENTIFIER_AUTHORITY& pAuthority) noexcept;
};

/// A zero-filled block without the failure exception; an empty owner on failure.
TLocalMemory AllocZeroedLocal(size_t pBytes) noexcept;
/// A copy of a valid SID in local memory; empty when the copy fails.
TLocalSid DuplicateSidLocal(PSID pSid) noexcept;
/// A copy of the user SID of the process token; empty when the token cannot be opened or queried.
TLocalSid GetProcessUserSidLocal() noexcept;
/// The textual form ("S-1-5-32-544") to a SID; False when the text is no SID.
bool StringToSid(TLocalSid& pSid, std::wstring_view pText) noexcept;
/// The account's SID and domain on this computer; EOSError for any failure (pSid is then empty).
void LookupAccountNameSid(TLocalSid& pSid, std::wstring_view pAccountName, std::wstring& pDomain, SID_NAME_USE& pUse);
/// Whether the SID held equals pOther; False when either is missing.
bool SidEquals(const TLocalSid& pSid, PSID pOther) noexcept;
/// Releases the SID held.
void FreeSidLocal(TLocalSid& pSid) noexcept;

} // namespace zub
