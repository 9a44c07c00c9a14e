// The system's network listings that the network enumerators read (servers of the domain, shares of a server, the
// browse tree of the network), behind one narrow interface so that tests can put a working network in its place.
#pragma once

#include "foundation/files/NetworkShares.h"
#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// A share as the share listing describes it at level 2.
struct TShareRecord {
    std::wstring NetName;
    DWORD Type = 0;
    std::wstring Remark;
    DWORD Permissions = 0;
    DWORD MaxUses = 0;
    DWORD CurrentUses = 0;
    std::wstring Path;
    std::wstring Password;
};

/// One node of the network browse tree.
struct TNetResourceRecord {
    DWORD Scope = 0;
    DWORD Type = 0;
    DWORD DisplayType = 0;
    DWORD Usage = 0;
    std::wstring LocalName;
    std::wstring RemoteName;
    std::wstring Comment;
    std::wstring Provider;
};

/// Any thread; each call answers the system's status code (0 on success) and raises nothing.
class INetworkBrowser {
public:
    virtual ~INetworkBrowser() = default;
    /// The servers of the machine's own domain whose type has any of pTypes, as far as the first answer holds them;
    /// pTotal is how many the system knows. 234 (more data) also delivers servers.
    virtual DWORD EnumerateServers(DWORD pTypes, std::vector<TServerFacts>& pServers, DWORD& pTotal) = 0;
    /// The shares of pServer ("\\name").
    virtual DWORD EnumerateShares(std::wstring_view pServer, std::vector<TShareRecord>& pShares) = 0;
    /// Opens the listing of one container of the browse tree, nullptr = the network root, over the whole network,
    /// any type and usage.
    virtual DWORD OpenEnum(const TNetResourceRecord* pContainer, HANDLE& pHandle) = 0;
    /// The next batch of an open listing; 259 (no more items) at its end.
    virtual DWORD EnumResource(HANDLE pHandle, std::vector<TNetResourceRecord>& pBatch) = 0;
    virtual void CloseEnum(HANDLE pHandle) = 0;
    /// The provider's text and code of the last extended error (1208).
    virtual std::wstring LastExtendedError(DWORD& pCode) = 0;
};

/// The system's listings unless a test installed others.
INetworkBrowser& NetworkBrowser() noexcept;
/// Null restores the system's; the caller keeps pBrowser alive while it is installed.
void SetNetworkBrowser(INetworkBrowser* pBrowser) noexcept;

} // namespace zub
