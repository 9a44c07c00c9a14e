// Network shares and mapped drives for tests: a named computer with its shares, and drives mapped to UNC roots.
#pragma once

#include "foundation/files/NetworkShares.h"
#include "platform/runtime/TextCase.h"

#include <map>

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

    std::wstring fComputer = L"PC";
    std::vector<TShareInfo> fShares;
    /// Drive letter (upper case) to UNC root without trailing "\".
    std::map<wchar_t, std::wstring> fMappedDrives;
    mutable int fListings = 0;

private:
    INetworkShares* fPrevious;
};

} // namespace zub
