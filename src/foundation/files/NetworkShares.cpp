#include "foundation/files/NetworkShares.h"

#include <lm.h>
#include <winnetwk.h>

#include <atomic>

namespace zub {

namespace {

/// Frees a buffer that the network functions allocated.
struct TNetBuffer {
    ~TNetBuffer()
    {
        if (fData)
            NetApiBufferFree(fData);
    }
    BYTE* fData = nullptr;
};

class TSystemNetworkShares final : public INetworkShares {
public:
    std::wstring ComputerName() const override
    {
        wchar_t name[MAX_COMPUTERNAME_LENGTH + 1]{};
        DWORD size = MAX_COMPUTERNAME_LENGTH + 1;
        return GetComputerNameW(name, &size) ? std::wstring(name, size) : std::wstring();
    }

    std::optional<std::vector<TShareInfo>> EnumerateShares(std::wstring_view pServer) const override
    {
        const std::wstring server(pServer);
        std::vector<TShareInfo> shares;
        DWORD resume = 0;
        for (;;) {
            TNetBuffer buffer;
            DWORD read = 0, total = 0;
            const NET_API_STATUS status = NetShareEnum(const_cast<wchar_t*>(server.c_str()), 2, &buffer.fData,
                                                       MAX_PREFERRED_LENGTH, &read, &total, &resume);
            if (status != NERR_Success && status != ERROR_MORE_DATA)
                return shares.empty() ? std::nullopt : std::optional(shares);
            const auto* entries = reinterpret_cast<const SHARE_INFO_2*>(buffer.fData);
            for (DWORD index = 0; index < read; ++index)
                shares.push_back({entries[index].shi2_netname ? entries[index].shi2_netname : L"",
                                  entries[index].shi2_path ? entries[index].shi2_path : L""});
            if (status == NERR_Success)
                return shares;
        }
    }

    std::optional<std::wstring> ShareLocalPath(std::wstring_view pServer, std::wstring_view pShare) const override
    {
        const std::wstring server(pServer), share(pShare);
        TNetBuffer buffer;
        if (NetShareGetInfo(const_cast<wchar_t*>(server.c_str()), const_cast<wchar_t*>(share.c_str()), 2,
                            &buffer.fData) != NERR_Success ||
            !buffer.fData)
            return std::nullopt;
        const auto* info = reinterpret_cast<const SHARE_INFO_2*>(buffer.fData);
        return std::wstring(info->shi2_path ? info->shi2_path : L"");
    }

    std::optional<std::wstring> UniversalName(std::wstring_view pPath) const override
    {
        const std::wstring path(pPath);
        // A long name does not fit the first buffer; the call then says how much it needs.
        std::vector<BYTE> buffer(1024);
        for (int attempt = 0; attempt < 2; ++attempt) {
            DWORD size = static_cast<DWORD>(buffer.size());
            const DWORD status = WNetGetUniversalNameW(path.c_str(), UNIVERSAL_NAME_INFO_LEVEL, buffer.data(), &size);
            if (status == NO_ERROR) {
                const auto* info = reinterpret_cast<const UNIVERSAL_NAME_INFOW*>(buffer.data());
                if (info->lpUniversalName)
                    return std::wstring(info->lpUniversalName);
                return std::nullopt;
            }
            if (status != ERROR_MORE_DATA || size <= buffer.size())
                return std::nullopt;
            buffer.resize(size);
        }
        return std::nullopt;
    }
};

TSystemNetworkShares gSystemShares;
std::atomic<INetworkShares*> gShares{nullptr};

} // namespace

INetworkShares& NetworkShares() noexcept
{
    INetworkShares* shares = gShares.load();
    return shares ? *shares : gSystemShares;
}

INetworkShares* SetNetworkShares(INetworkShares* pShares) noexcept
{
    INetworkShares* previous = gShares.exchange(pShares);
    return previous ? previous : &gSystemShares;
}

} // namespace zub
