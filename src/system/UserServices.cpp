#include "system/UserServices.h"

#include "foundation/network/ADSISearch.h"
#include "platform/runtime/Locks.h"

#include <lm.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace zub {

namespace {

constexpr DWORD cUserNameCapacity = 261;
constexpr DWORD cLogonService = 5;
constexpr DWORD cDefaultProvider = 0;

TSlimLock gGroupsOfLock;
TGroupsOf& InstalledGroupsOf()
{
    static TGroupsOf groupsOf;
    return groupsOf;
}

/// A copy of the installed reader, so that one replaced meanwhile stays alive for the call.
std::vector<std::wstring> ReadGroups(TGroupsOfReader TGroupsOf::*pReader, const std::wstring& pName,
                                     const std::wstring& pDomain)
{
    TGroupsOfReader reader;
    {
        const std::lock_guard guard(gGroupsOfLock);
        reader = InstalledGroupsOf().*pReader;
    }
    return reader ? reader(pName, pDomain) : std::vector<std::wstring>();
}

/// Memberships through the installed groups-of readers; searches through the directory.
class TSystemGroupDirectory final : public IGroupDirectory {
public:
    std::vector<std::wstring> GroupsOfUser(const std::wstring& pAccount, const std::wstring& pDomain) override
    {
        return ReadGroups(&TGroupsOf::User, pAccount, pDomain);
    }

    std::vector<std::wstring> GroupsOfGroup(const std::wstring& pGroup, const std::wstring& pDomain) override
    {
        return ReadGroups(&TGroupsOf::Group, pGroup, pDomain);
    }

    std::optional<std::vector<std::vector<std::wstring>>>
    Search(const std::wstring& pBasePath, const std::wstring& pFilter, const std::wstring& pAttribute) override
    {
        try {
            TADSISearch search;
            search.SetBasePath(pBasePath);
            search.SetFilter(pFilter);
            search.SetAttributes(pAttribute);
            search.Search();
            std::vector<std::vector<std::wstring>> rows;
            for (auto row = search.GetFirstRow(); row; row = search.GetNextRow()) {
                std::vector<std::wstring>& lines = rows.emplace_back();
                for (int i = 0; i < row->Count(); ++i)
                    lines.push_back((*row)[i]);
            }
            return rows;
        } catch (const EADSISearchException&) {
            return std::nullopt;
        } catch (const EException&) {
            return std::nullopt;
        }
    }
};

class TSystemAccountServices final : public IAccountServices {
public:
    std::wstring CurrentUserName() override
    {
        wchar_t name[cUserNameCapacity] = {};
        DWORD size = cUserNameCapacity - 1;
        return GetUserNameW(name, &size) ? std::wstring(name) : std::wstring();
    }

    DWORD GetUserInfo(const std::wstring& pServer, const std::wstring& pAccount, TUserInfoRecord& pInfo) override
    {
        BYTE* buffer = nullptr;
        const NET_API_STATUS status =
            NetUserGetInfo(pServer.empty() ? nullptr : pServer.c_str(), pAccount.c_str(), 2, &buffer);
        if (status == NERR_Success && buffer) {
            const auto* info = reinterpret_cast<const USER_INFO_2*>(buffer);
            pInfo.fFullName = info->usri2_full_name ? info->usri2_full_name : L"";
            pInfo.fComment = info->usri2_comment ? info->usri2_comment : L"";
        }
        if (buffer)
            NetApiBufferFree(buffer);
        return status;
    }

    DWORD Logon(const std::wstring& pAccount, const std::wstring& pDomain, const std::wstring& pPassword,
                HANDLE& pToken) override
    {
        pToken = INVALID_HANDLE_VALUE;
        return LogonUserW(pAccount.c_str(), pDomain.empty() ? nullptr : pDomain.c_str(), pPassword.c_str(),
                          cLogonService, cDefaultProvider, &pToken)
                   ? ERROR_SUCCESS
                   : GetLastError();
    }

    DWORD Impersonate(HANDLE pToken) override
    {
        return ImpersonateLoggedOnUser(pToken) ? ERROR_SUCCESS : GetLastError();
    }

    DWORD RevertToSelf() override { return ::RevertToSelf() ? ERROR_SUCCESS : GetLastError(); }

    void CloseToken(HANDLE pToken) override
    {
        if (pToken && pToken != INVALID_HANDLE_VALUE)
            CloseHandle(pToken);
    }
};

TSystemGroupDirectory gSystemDirectory;
TSystemAccountServices gSystemServices;
std::atomic<IGroupDirectory*> gDirectory{nullptr};
std::atomic<IAccountServices*> gServices{nullptr};

} // namespace

void SetGroupsOf(TGroupsOf pGroupsOf)
{
    const std::lock_guard guard(gGroupsOfLock);
    InstalledGroupsOf() = std::move(pGroupsOf);
}

IGroupDirectory& GroupDirectory()
{
    IGroupDirectory* installed = gDirectory.load();
    return installed ? *installed : gSystemDirectory;
}

IGroupDirectory* SetGroupDirectory(IGroupDirectory* pDirectory) noexcept
{
    return gDirectory.exchange(pDirectory);
}

IAccountServices& AccountServices()
{
    IAccountServices* installed = gServices.load();
    return installed ? *installed : gSystemServices;
}

IAccountServices* SetAccountServices(IAccountServices* pServices) noexcept
{
    return gServices.exchange(pServices);
}

std::wstring EscapeLdapFilterValue(std::wstring_view pValue)
{
    std::wstring text;
    for (const wchar_t character : pValue) {
        if (character == L'*' || character == L'(' || character == L')' || character == L'\\' || character == 0) {
            wchar_t code[4] = {};
            std::swprintf(code, 4, L"\\%02x", static_cast<unsigned>(character));
            text += code;
        } else {
            text += character;
        }
    }
    return text;
}

} // namespace zub
