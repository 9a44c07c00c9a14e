#include "system/FileSecurityApi.h"

#include <aclapi.h>

#include <atomic>

namespace zub {

namespace {

class TSystemFileSecurityApi final : public IFileSecurityApi {
public:
    DWORD Read(const std::wstring& pPath, SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor) override
    {
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        const DWORD error = GetNamedSecurityInfoW(pPath.c_str(), SE_FILE_OBJECT, pKind, nullptr, nullptr, nullptr,
                                                  nullptr, &descriptor);
        pDescriptor.Reset(error == ERROR_SUCCESS ? descriptor : nullptr);
        return error;
    }

    DWORD Write(const std::wstring& pPath, SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor) override
    {
        return SetFileSecurityW(pPath.c_str(), pKind, pDescriptor) ? ERROR_SUCCESS : GetLastError();
    }

    DWORD WriteDaclPropagated(const std::wstring& pPath, PACL pAcl) override
    {
        return SetNamedSecurityInfoW(const_cast<wchar_t*>(pPath.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION,
                                     nullptr, nullptr, pAcl, nullptr);
    }
};

TSystemFileSecurityApi gSystemApi;
std::atomic<IFileSecurityApi*> gApi{nullptr};

} // namespace

IFileSecurityApi& FileSecurityApi()
{
    IFileSecurityApi* installed = gApi.load();
    return installed ? *installed : gSystemApi;
}

IFileSecurityApi* SetFileSecurityApi(IFileSecurityApi* pApi) noexcept
{
    return gApi.exchange(pApi);
}

} // namespace zub
