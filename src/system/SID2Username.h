// SIDs turned into account names and back, remembered for a day in one process-wide cache, because a look-up may
// cross the network to a domain controller or to the server of a network path.
#pragma once

#include "foundation/files/FileLinks.h"
#include "foundation/threads/ThreadSafeCache.h"
#include "system/Security.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// The bytes of a SID: the cache's own copy of a key.
using TSidBytes = std::vector<BYTE>;
TSidBytes SidBytesOf(PSID pSid);

struct TSidBytesHash {
    size_t operator()(const TSidBytes& pSid) const noexcept;
};

/// What the cache knows of a SID. Only names that a name look-up confirmed may answer a look-up by name: a SID
/// look-up's name lacks the domain, so another domain's account of that name would match.
struct TSidCacheName {
    std::wstring Name;
    bool FromNameLookup = false;
    bool operator==(const TSidCacheName&) const = default;
};

/// The SID-to-name cache; entries are fresh for a day and are replaced, never evicted, once stale.
class TSidCache : public TThreadSafeCache<TSidBytes, TSidCacheName, TSidBytesHash> {
public:
    TSidCache();
};

/// Any thread.
class TSID2Username {
public:
    TSID2Username() = delete;
    /// The process-wide cache, created on first use.
    static TSidCache& GetCache();
    /// The account name asked of the system, not cached. An unmapped SID gives its textual form with last error
    /// 1332 (also after asking pSystemName), an invalid one its textual form with 87, any other failure the system's
    /// text of the error, which stays the last error.
    static std::wstring GetUserNameFromSystem(PSID pSid, std::wstring_view pSystemName);
    /// "S-1-" with the authority and every sub-authority in unsigned decimal.
    static std::wstring GetSidAsString(PSID pSid);
    /// The cached name; on a miss asks the computer that holds pFilePath (this one for a local path) and caches the
    /// answer, unless the SID was invalid. The last error stays the look-up's.
    static std::wstring GetUserNameFromCache(PSID pSid, std::wstring_view pFilePath);
    /// A copy of the SID of the first fresh entry that a name look-up of exactly pUserName (case-sensitive) made;
    /// empty when there is none.
    static TSidBytes GetSidForUserNameFromCache(std::wstring_view pUserName);
};

/// The file routines' owner names through the cache: names as GetUserNameFromCache gives them, SIDs as
/// UserNameToSid finds them. Start-up installs it with SetOwnerAccounts.
IOwnerAccounts& CachedOwnerAccounts() noexcept;

/// The account name of a SID on this computer, through the cache.
std::wstring SidToUserName(PSID pSid);
/// An account name or a textual SID to a SID of the caller's own, through the cache; False (pSid empty) for every
/// failure of the system. A success caches pUserName as the caller spelled it.
bool UserNameToSid(TLocalSid& pSid, std::wstring_view pUserName);

} // namespace zub
