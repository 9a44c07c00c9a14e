#include "enumerators/NetworkBrowser.h"

#include <lm.h>
#include <winnetwk.h>

namespace zub {

namespace {

std::wstring Text(const wchar_t* pText)
{
    return pText ? std::wstring(pText) : std::wstring();
}

/// Frees a buffer of the network management calls.
class TNetBuffer {
public:
    TNetBuffer() = default;
    ~TNetBuffer()
    {
        if (fBuffer)
            NetApiBufferFree(fBuffer);
    }
    TNetBuffer(const TNetBuffer&) = delete;
    TNetBuffer& operator=(const TNetBuffer&) = delete;
    LPBYTE* Put() noexcept { return &fBuffer; }
    template <class T>
    const T* As() const noexcept
    {
        return reinterpret_cast<const T*>(fBuffer);
    }

private:
    LPBYTE fBuffer = nullptr;
};

TNetResourceRecord Record(const NETRESOURCEW& pResource)
{
    return {pResource.dwScope,           pResource.dwType,
            pResource.dwDisplayType,     pResource.dwUsage,
            Text(pResource.lpLocalName), Text(pResource.lpRemoteName),
            Text(pResource.lpComment),   Text(pResource.lpProvider)};
}

class TSystemNetworkBrowser final : public INetworkBrowser {
public:
    DWORD EnumerateServers(DWORD pTypes, std::vector<TServerFacts>& pServers, DWORD& pTotal) override
    {
        pServers.clear();
        pTotal = 0;
        TNetBuffer buffer;
        DWORD read = 0;
        const NET_API_STATUS status =
            NetServerEnum(nullptr, 101, buffer.Put(), MAX_PREFERRED_LENGTH, &read, &pTotal, pTypes, nullptr, nullptr);
        if (status == NERR_Success || status == ERROR_MORE_DATA)
            for (const auto& server : std::span(buffer.As<SERVER_INFO_101>(), read))
                pServers.push_back({server.sv101_platform_id, Text(server.sv101_name), server.sv101_version_major,
                                    server.sv101_version_minor, server.sv101_type, Text(server.sv101_comment)});
        return status;
    }

    DWORD EnumerateShares(std::wstring_view pServer, std::vector<TShareRecord>& pShares) override
    {
        pShares.clear();
        const std::wstring server(pServer);
        TNetBuffer buffer;
        DWORD read = 0, total = 0;
        const NET_API_STATUS status = NetShareEnum(const_cast<LPWSTR>(server.c_str()), 2, buffer.Put(),
                                                   MAX_PREFERRED_LENGTH, &read, &total, nullptr);
        if (status == NERR_Success)
            for (const auto& share : std::span(buffer.As<SHARE_INFO_2>(), read))
                pShares.push_back({Text(share.shi2_netname), share.shi2_type, Text(share.shi2_remark),
                                   share.shi2_permissions, share.shi2_max_uses, share.shi2_current_uses,
                                   Text(share.shi2_path), Text(share.shi2_passwd)});
        return status;
    }

    DWORD OpenEnum(const TNetResourceRecord* pContainer, HANDLE& pHandle) override
    {
        pHandle = nullptr;
        if (!pContainer)
            return WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, nullptr, &pHandle);
        // The strings stay with the record while the call reads them.
        auto text = [](const std::wstring& pText) {
            return pText.empty() ? nullptr : const_cast<LPWSTR>(pText.c_str());
        };
        NETRESOURCEW container{pContainer->Scope,           pContainer->Type,
                               pContainer->DisplayType,     pContainer->Usage,
                               text(pContainer->LocalName), text(pContainer->RemoteName),
                               text(pContainer->Comment),   text(pContainer->Provider)};
        return WNetOpenEnumW(RESOURCE_GLOBALNET, RESOURCETYPE_ANY, 0, &container, &pHandle);
    }

    DWORD EnumResource(HANDLE pHandle, std::vector<TNetResourceRecord>& pBatch) override
    {
        pBatch.clear();
        std::vector<std::byte> buffer(16384);
        for (;;) {
            DWORD count = static_cast<DWORD>(-1);
            DWORD size = static_cast<DWORD>(buffer.size());
            const DWORD status = WNetEnumResourceW(pHandle, &count, buffer.data(), &size);
            if (status == ERROR_MORE_DATA) {
                // The system says how much one entry needs.
                buffer.resize(std::max<size_t>(size, buffer.size() * 2));
                continue;
            }
            if (status == NO_ERROR)
                for (const auto& resource : std::span(reinterpret_cast<const NETRESOURCEW*>(buffer.data()), count))
                    pBatch.push_back(Record(resource));
            return status;
        }
    }

    void CloseEnum(HANDLE pHandle) override { WNetCloseEnum(pHandle); }

    std::wstring LastExtendedError(DWORD& pCode) override
    {
        wchar_t text[1024] = {};
        wchar_t provider[256] = {};
        pCode = 0;
        if (WNetGetLastErrorW(&pCode, text, 1024, provider, 256) != NO_ERROR)
            return {};
        return text;
    }
};

TSystemNetworkBrowser gSystemBrowser;
INetworkBrowser* gBrowser = nullptr;

} // namespace

INetworkBrowser& NetworkBrowser() noexcept
{
    return gBrowser ? *gBrowser : gSystemBrowser;
}

void SetNetworkBrowser(INetworkBrowser* pBrowser) noexcept
{
    gBrowser = pBrowser;
}

} // namespace zub
