// The network services of the system that the program needs: the computer's own shares and the universal names of
// mapped drives, domain membership, domain controllers, server facts and drive connections. The system's calls sit
// behind one narrow interface so that tests can put a working fake in their place.
#pragma once

#include "platform/runtime/WinApi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

struct TShareInfo {
    std::wstring fName;
    /// The shared folder on the computer; '' for shares without one (IPC$, printers).
    std::wstring fLocalPath;
};

/// The answer of the domain-controller query, with the reason why there is no name.
struct TDomainControllerAnswer {
    enum class TKind : uint8_t { Found, Failed, LibraryMissing, EntryMissing };
    TKind fKind = TKind::Failed;
    std::wstring fName;
    /// The call's status for Failed, the last error for the two missing kinds.
    DWORD fError = 0;
};

/// The server facts of level 101 that the program reads.
struct TServerFacts {
    DWORD fPlatformId = 0;
    std::wstring fName;
    DWORD fVersionMajor = 0;
    DWORD fVersionMinor = 0;
    DWORD fType = 0;
    std::wstring fComment;
};

class INetworkShares {
public:
    virtual ~INetworkShares() = default;
    /// This computer's name.
    virtual std::wstring ComputerName() const = 0;
    /// The shares of pServer; nullopt when they cannot be listed.
    virtual std::optional<std::vector<TShareInfo>> EnumerateShares(std::wstring_view pServer) const = 0;
    /// The local path of one share on pServer; nullopt when the system cannot tell it.
    virtual std::optional<std::wstring> ShareLocalPath(std::wstring_view pServer, std::wstring_view pShare) const = 0;
    /// The UNC form of a path on a mapped drive; nullopt for local paths and failures.
    virtual std::optional<std::wstring> UniversalName(std::wstring_view pPath) const = 0;

    /// The join status code (0 to 3) and the domain or workgroup name of pComputer ('' = this computer); the result
    /// is the call's status, 0 on success.
    virtual DWORD JoinInformation(std::wstring_view pComputer, std::wstring& pName, DWORD& pJoinStatus) const = 0;
    /// The domain controller of pDomain ('' = the own domain), asked of no particular server.
    virtual TDomainControllerAnswer DomainController(std::wstring_view pDomain) const = 0;
    /// The facts of pServer (with leading "\\"); the result is the call's status, 0 on success.
    virtual DWORD ServerFacts(std::wstring_view pServer, TServerFacts& pFacts) const = 0;
    /// Connects the disk resource pRemoteName to pLocalName ('' = no local device); an empty user name or password
    /// is passed as none. The system's result code.
    virtual DWORD AddConnection(std::wstring_view pRemoteName, std::wstring_view pLocalName,
                                std::wstring_view pUserName, std::wstring_view pPassword, DWORD pFlags) const = 0;
    /// Cancels the connection pName (a local device or a remote name). The system's result code.
    virtual DWORD CancelConnection(std::wstring_view pName, DWORD pFlags, bool pForce) const = 0;
};

/// The installed services. Until start-up installs the system's, they reach no network: this computer's name is
/// known, listings and conversions find nothing, and the calls answer ERROR_NOT_SUPPORTED.
INetworkShares& NetworkShares() noexcept;
/// The system's own services, which start-up installs.
INetworkShares& SystemNetworkShares() noexcept;
/// Installs pShares (not owned; it must outlive its installation) and returns the previous one; nullptr restores the
/// default without network. Meant for start-up and tests.
INetworkShares* SetNetworkShares(INetworkShares* pShares) noexcept;

} // namespace zub
