// A network for the network enumerators' tests: the servers of the domain, the shares of each server and a browse
// tree of containers, with the listings that are open. Installs itself for its lifetime.
#pragma once

#include "enumerators/NetworkBrowser.h"
#include "platform/runtime/TextCase.h"

#include <winnetwk.h>

#include <map>
#include <set>

namespace zub {

class TFakeNetworkBrowser final : public INetworkBrowser {
public:
    TFakeNetworkBrowser() { SetNetworkBrowser(this); }
    ~TFakeNetworkBrowser() override { SetNetworkBrowser(nullptr); }
    TFakeNetworkBrowser(const TFakeNetworkBrowser&) = delete;
    TFakeNetworkBrowser& operator=(const TFakeNetworkBrowser&) = delete;

    DWORD EnumerateServers(DWORD pTypes, std::vector<TServerFacts>& pServers, DWORD& pTotal) override
    {
        ++fServerListings;
        pServers.clear();
        for (const TServerFacts& server : fServers)
            if ((server.fType & pTypes) != 0)
                pServers.push_back(server);
        pTotal = static_cast<DWORD>(pServers.size());
        return fServerStatus;
    }

    DWORD EnumerateShares(std::wstring_view pServer, std::vector<TShareRecord>& pShares) override
    {
        fShareListings.emplace_back(pServer);
        pShares.clear();
        const auto server = fShares.find(AsciiUpperCase(pServer));
        if (server == fShares.end())
            return ERROR_BAD_NETPATH;
        pShares = server->second;
        return 0;
    }

    /// Containers are found by remote name; the root has the name "".
    DWORD OpenEnum(const TNetResourceRecord* pContainer, HANDLE& pHandle) override
    {
        const std::wstring name = pContainer ? pContainer->RemoteName : std::wstring();
        if (fExtendedErrorAt == name)
            return ERROR_EXTENDED_ERROR;
        const auto container = fTree.find(name);
        if (container == fTree.end())
            return ERROR_NOT_CONTAINER;
        pHandle = reinterpret_cast<HANDLE>(++fNextHandle);
        fOpen[fNextHandle] = {container->second, 0};
        return NO_ERROR;
    }

    /// Hands out fBatchSize records at a time.
    DWORD EnumResource(HANDLE pHandle, std::vector<TNetResourceRecord>& pBatch) override
    {
        pBatch.clear();
        auto listing = fOpen.find(reinterpret_cast<uintptr_t>(pHandle));
        if (listing == fOpen.end())
            return ERROR_INVALID_HANDLE;
        auto& [records, next] = listing->second;
        if (next >= records.size())
            return ERROR_NO_MORE_ITEMS;
        for (size_t taken = 0; taken < fBatchSize && next < records.size(); ++taken)
            pBatch.push_back(records[next++]);
        return NO_ERROR;
    }

    void CloseEnum(HANDLE pHandle) override { fOpen.erase(reinterpret_cast<uintptr_t>(pHandle)); }

    std::wstring LastExtendedError(DWORD& pCode) override
    {
        pCode = 77;
        return L"the provider is asleep";
    }

    /// Adds a record below pContainer; a container record gets a (possibly empty) level of its own.
    void Add(std::wstring_view pContainer, DWORD pDisplayType, std::wstring pRemoteName)
    {
        TNetResourceRecord record;
        record.DisplayType = pDisplayType;
        record.RemoteName = std::move(pRemoteName);
        if (pDisplayType != RESOURCEDISPLAYTYPE_SERVER)
            fTree.try_emplace(record.RemoteName);
        fTree[std::wstring(pContainer)].push_back(std::move(record));
    }

    std::vector<TServerFacts> fServers;
    DWORD fServerStatus = 0;
    int fServerListings = 0;
    /// By server name ("\\SRV", upper case).
    std::map<std::wstring, std::vector<TShareRecord>> fShares;
    std::vector<std::wstring> fShareListings;
    std::map<std::wstring, std::vector<TNetResourceRecord>> fTree{{L"", {}}};
    std::wstring fExtendedErrorAt = L"-";
    size_t fBatchSize = 2;
    /// Listings open now, by handle.
    std::map<uintptr_t, std::pair<std::vector<TNetResourceRecord>, size_t>> fOpen;

private:
    uintptr_t fNextHandle = 0;
};

} // namespace zub
