#include "foundation/files/NetworkShares.h"

#include "platform/runtime/Handle.h"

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

    DWORD JoinInformation(std::wstring_view pComputer, std::wstring& pName, DWORD& pJoinStatus) const override
    {
        const std::wstring computer(pComputer);
        wchar_t* name = nullptr;
        NETSETUP_JOIN_STATUS status = NetSetupUnknownStatus;
        const NET_API_STATUS result =
            NetGetJoinInformation(computer.empty() ? nullptr : computer.c_str(), &name, &status);
        TNetBuffer buffer;
        buffer.fData = reinterpret_cast<BYTE*>(name);
        pName = name ? name : L"";
        pJoinStatus = static_cast<DWORD>(status);
        return result;
    }

    TDomainControllerAnswer DomainController(std::wstring_view pDomain) const override
    {
        using TNetGetDCName = NET_API_STATUS(WINAPI*)(LPCWSTR, LPCWSTR, LPBYTE*);
        // Bound at run time, so that a system without the entry still starts; callers tell the two apart.
        // From the system folder only, never from the program's folder or the working folder.
        TModuleHandle library(LoadLibraryExW(L"NETAPI32.DLL", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        if (!library)
            return {TDomainControllerAnswer::TKind::LibraryMissing, {}, GetLastError()};
        const auto getDcName = reinterpret_cast<TNetGetDCName>(GetProcAddress(library.Get(), "NetGetDCName"));
        if (!getDcName)
            return {TDomainControllerAnswer::TKind::EntryMissing, {}, GetLastError()};
        const std::wstring domain(pDomain);
        TNetBuffer buffer;
        const NET_API_STATUS status = getDcName(nullptr, domain.empty() ? nullptr : domain.c_str(), &buffer.fData);
        if (status != NERR_Success)
            return {TDomainControllerAnswer::TKind::Failed, {}, status};
        return {TDomainControllerAnswer::TKind::Found,
                buffer.fData ? reinterpret_cast<const wchar_t*>(buffer.fData) : L"", 0};
    }

    DWORD ServerFacts(std::wstring_view pServer, TServerFacts& pFacts) const override
    {
        const std::wstring server(pServer);
        TNetBuffer buffer;
        const NET_API_STATUS status = NetServerGetInfo(const_cast<wchar_t*>(server.c_str()), 101, &buffer.fData);
        if (status != NERR_Success || !buffer.fData)
            return status != NERR_Success ? status : ERROR_INVALID_DATA;
        const auto* info = reinterpret_cast<const SERVER_INFO_101*>(buffer.fData);
        pFacts = {info->sv101_platform_id,   info->sv101_name ? info->sv101_name : L"",
                  info->sv101_version_major, info->sv101_version_minor,
                  info->sv101_type,          info->sv101_comment ? info->sv101_comment : L""};
        return 0;
    }

    DWORD AddConnection(std::wstring_view pRemoteName, std::wstring_view pLocalName, std::wstring_view pUserName,
                        std::wstring_view pPassword, DWORD pFlags) const override
    {
        std::wstring remote(pRemoteName), local(pLocalName);
        const std::wstring user(pUserName), password(pPassword);
        NETRESOURCEW resource{};
        resource.dwType = RESOURCETYPE_DISK;
        resource.lpRemoteName = remote.data();
        resource.lpLocalName = local.empty() ? nullptr : local.data();
        return WNetAddConnection2W(&resource, password.empty() ? nullptr : password.c_str(),
                                   user.empty() ? nullptr : user.c_str(), pFlags);
    }

    DWORD CancelConnection(std::wstring_view pName, DWORD pFlags, bool pForce) const override
    {
        const std::wstring name(pName);
        return WNetCancelConnection2W(name.c_str(), pFlags, pForce);
    }
};

TSystemNetworkShares gSystemShares;

/// The default before start-up: nothing leaves the computer.
class TOfflineNetworkShares final : public INetworkShares {
public:
    std::wstring ComputerName() const override { return gSystemShares.ComputerName(); }
    std::optional<std::vector<TShareInfo>> EnumerateShares(std::wstring_view) const override { return std::nullopt; }
    std::optional<std::wstring> ShareLocalPath(std::wstring_view, std::wstring_view) const override
    {
        return std::nullopt;
    }
    std::optional<std::wstring> UniversalName(std::wstring_view) const override { return std::nullopt; }
    DWORD JoinInformation(std::wstring_view, std::wstring& pName, DWORD& pJoinStatus) const override
    {
        pName.clear();
        pJoinStatus = 0;
        return ERROR_NOT_SUPPORTED;
    }
    TDomainControllerAnswer DomainController(std::wstring_view) const override
    {
        return {TDomainControllerAnswer::TKind::Failed, {}, ERROR_NOT_SUPPORTED};
    }
    DWORD ServerFacts(std::wstring_view, TServerFacts&) const override { return ERROR_NOT_SUPPORTED; }
    DWORD AddConnection(std::wstring_view, std::wstring_view, std::wstring_view, std::wstring_view,
                        DWORD) const override
    {
        return ERROR_NOT_SUPPORTED;
    }
    DWORD CancelConnection(std::wstring_view, DWORD, bool) const override { return ERROR_NOT_SUPPORTED; }
};

TOfflineNetworkShares gOfflineShares;
std::atomic<INetworkShares*> gShares{nullptr};

} // namespace

INetworkShares& NetworkShares() noexcept
{
    INetworkShares* shares = gShares.load();
    return shares ? *shares : gOfflineShares;
}

INetworkShares& SystemNetworkShares() noexcept
{
    return gSystemShares;
}

INetworkShares* SetNetworkShares(INetworkShares* pShares) noexcept
{
    INetworkShares* previous = gShares.exchange(pShares);
    return previous ? previous : &gOfflineShares;
}

} // namespace zub
