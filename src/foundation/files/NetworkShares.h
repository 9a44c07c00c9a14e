// The network services that path conversion needs: the computer's own shares and the universal names of mapped
// drives. The system's calls sit behind one narrow interface so that tests can put a working fake in their place.
#pragma once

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
};

/// The installed services; the system's own until SetNetworkShares installs others.
INetworkShares& NetworkShares() noexcept;
/// Installs pShares (not owned; it must outlive its installation) and returns the previous one; nullptr restores the
/// system's. Meant for start-up and tests.
INetworkShares* SetNetworkShares(INetworkShares* pShares) noexcept;

} // namespace zub
