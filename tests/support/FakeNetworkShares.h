// The network for tests: a named computer with its shares, drives mapped to UNC roots, the domain it belongs to, the
// servers it sees and the connections made and cancelled.
#pragma once

#include "foundation/files/NetworkShares.h"
#include "platform/runtime/TextCase.h"

#include <map>
#include <set>

namespace zub {

/// Installs itself for its lifetime. Counts the share listings, so tests can see what was cached.
class TFakeNetworkShares final : public INetworkShares {
public:
    TFakeNetworkShares() : fPrevious(SetNetworkShares(this)) {}
    ~TFakeNetworkShares() override { SetNetworkShares(fPrevious); }
    TFakeNetworkShares(const TFakeNetworkShares&) = delete;
    TFakeNetworkShares& operator=(const TFakeNetworkShares&) = delete;

    std::wstring ComputerName() const override { return fComputer; }
    std::optional<std::vector<TShareInfo>> EnumerateShares(std::wstring_view pServer) const override
    {
        ++fListings;
        if (!SameText(pServer, fComputer))
            return std::nullopt;
        return fShares;
    }
    std::optional<std::wstring> ShareLocalPath(std::wstring_view pServer, std::wstring_view pShare) const override
    {
        if (!pServer.starts_with(L"\\\\") || !SameText(pServer.substr(2), fComputer))
            return std::nullopt;
        for (const TShareInfo& share : fShares)
            if (SameText(share.fName, pShare))
                return share.fLocalPath;
        return std::nullopt;
    }
    std::optional<std::wstring> UniversalName(std::wstring_view pPath) const override
    {
        if (pPath.size() < 2)
            return std::nullopt;
        const auto drive = fMappedDrives.find(AsciiUpper(pPath[0]));
        if (drive == fMappedDrives.end() || pPath[1] != L':')
            return std::nullopt;
        std::wstring result = drive->second;
        result.append(pPath.substr(2));
        return result;
    }

    DWORD JoinInformation(std::wstring_view pComputer, std::wstring& pName, DWORD& pJoinStatus) const override
    {
        if (!pComputer.empty() && !SameText(pComputer, fComputer))
            return ERROR_BAD_NETPATH;
        pName = fJoinName;
        pJoinStatus = fJoinStatus;
        return fJoinError;
    }
    TDomainControllerAnswer DomainController(std::wstring_view pDomain) const override
    {
        fDomainControllerQueries.emplace_back(pDomain);
        if (fDcAnswer.fKind != TDomainControllerAnswer::TKind::Found)
            return fDcAnswer;
        const auto controller = fDomainControllers.find(AsciiUpperCase(pDomain));
        if (controller == fDomainControllers.end())
            return {TDomainControllerAnswer::TKind::Failed, {}, cNoDomainController};
        return {TDomainControllerAnswer::TKind::Found, controller->second, 0};
    }
    DWORD ServerFacts(std::wstring_view pServer, TServerFacts& pFacts) const override
    {
        fServerQueries.emplace_back(pServer);
        const auto server = fServers.find(AsciiUpperCase(pServer));
        if (server == fServers.end())
            return ERROR_BAD_NETPATH;
        pFacts = server->second;
        return 0;
    }
    DWORD AddConnection(std::wstring_view pRemoteName, std::wstring_view pLocalName, std::wstring_view pUserName,
                        std::wstring_view pPassword, DWORD pFlags) const override
    {
        fAdded.push_back({std::wstring(pRemoteName), std::wstring(pLocalName), std::wstring(pUserName),
                          std::wstring(pPassword), pFlags});
        const std::wstring key = AsciiUpperCase(pLocalName.empty() ? pRemoteName : pLocalName);
        if (fConnections.contains(key))
            return ERROR_ALREADY_ASSIGNED;
        if (!fReachable.contains(AsciiUpperCase(pRemoteName)))
            return ERROR_BAD_NET_NAME;
        fConnections[key] = pRemoteName;
        return 0;
    }
    DWORD CancelConnection(std::wstring_view pName, DWORD pFlags, bool pForce) const override
    {
        fCancelled.push_back({std::wstring(pName), {}, {}, {}, pFlags | (pForce ? cForced : 0)});
        // A remote name cancels every connection to it, as the system does.
        const std::wstring key = AsciiUpperCase(pName);
        const size_t removed = std::erase_if(
            fConnections, [&](const auto& pEntry) { return pEntry.first == key || SameText(pEntry.second, pName); });
        return removed ? 0 : ERROR_NOT_CONNECTED;
    }

    struct TConnectionCall {
        std::wstring fRemote, fLocal, fUser, fPassword;
        DWORD fFlags;
    };
    /// NERR_DCNotFound, which the system answers for a domain without a reachable controller.
    static constexpr DWORD cNoDomainController = 2453;
    /// Added to the flags of a recorded cancellation that was forced.
    static constexpr DWORD cForced = 0x80000000;

    std::wstring fComputer = L"PC";
    std::wstring fJoinName = L"WORKGROUP";
    DWORD fJoinStatus = 2;
    DWORD fJoinError = 0;
    /// Upper-case domain ('' for the own one) to its controller, asked when fDcAnswer is Found.
    std::map<std::wstring, std::wstring> fDomainControllers;
    TDomainControllerAnswer fDcAnswer{TDomainControllerAnswer::TKind::Found, {}, 0};
    /// Upper-case "\\SERVER" to its facts.
    std::map<std::wstring, TServerFacts> fServers;
    /// Upper-case remote names that can be connected.
    std::set<std::wstring> fReachable;
    /// Upper-case local device (or remote name without one) to the remote name connected there.
    mutable std::map<std::wstring, std::wstring> fConnections;
    mutable std::vector<TConnectionCall> fAdded, fCancelled;
    mutable std::vector<std::wstring> fDomainControllerQueries, fServerQueries;
    std::vector<TShareInfo> fShares;
    /// Drive letter (upper case) to UNC root without trailing "\".
    std::map<wchar_t, std::wstring> fMappedDrives;
    mutable int fListings = 0;

private:
    INetworkShares* fPrevious;
};

} // namespace zub
