#include "system/AccountLookup.h"

#include <atomic>

namespace zub {

namespace {

constexpr DWORD cNameCapacity = 260;
constexpr DWORD cSidCapacity = 1024;
constexpr DWORD cDomainCapacity = 256;

class TSystemAccountLookup final : public IAccountLookup {
public:
    DWORD LookupSid(PSID pSid, const std::wstring& pSystemName, std::wstring& pName) override
    {
        wchar_t name[cNameCapacity] = {};
        wchar_t domain[cNameCapacity] = {};
        DWORD nameLength = cNameCapacity;
        DWORD domainLength = cNameCapacity;
        SID_NAME_USE use{};
        if (!LookupAccountSidW(pSystemName.empty() ? nullptr : pSystemName.c_str(), pSid, name, &nameLength, domain,
                               &domainLength, &use))
            return GetLastError();
        pName = name;
        return ERROR_SUCCESS;
    }

    DWORD LookupName(const std::wstring& pAccountName, std::vector<BYTE>& pSid, std::wstring& pDomain,
                     SID_NAME_USE& pUse) override
    {
        DWORD sidSize = cSidCapacity;
        DWORD domainSize = cDomainCapacity;
        for (;;) {
            const DWORD sidCapacity = sidSize, domainCapacity = domainSize;
            pSid.assign(sidSize, 0);
            pDomain.assign(domainSize, L'\0');
            if (LookupAccountNameW(nullptr, pAccountName.c_str(), pSid.data(), &sidSize, pDomain.data(), &domainSize,
                                   &pUse)) {
                pSid.resize(GetLengthSid(pSid.data()));
                pDomain.resize(domainSize);
                return ERROR_SUCCESS;
            }
            const DWORD error = GetLastError();
            // The sizes it needs come back; a call that asks for no more than it had would loop for ever.
            if (error != ERROR_INSUFFICIENT_BUFFER || (sidSize <= sidCapacity && domainSize <= domainCapacity)) {
                pSid.clear();
                pDomain.clear();
                return error;
            }
        }
    }
};

TSystemAccountLookup gSystemLookup;
std::atomic<IAccountLookup*> gLookup{nullptr};

} // namespace

IAccountLookup& AccountLookup()
{
    IAccountLookup* installed = gLookup.load();
    return installed ? *installed : gSystemLookup;
}

IAccountLookup* SetAccountLookup(IAccountLookup* pLookup) noexcept
{
    return gLookup.exchange(pLookup);
}

} // namespace zub
