#include "foundation/files/FileSecurity.h"

#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"

#include <aclapi.h>

namespace zub {

namespace {

constexpr SECURITY_INFORMATION cReadInformation =
    OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;

std::wstring Long(std::wstring_view pPath)
{
    return TPath::GetUnicodeAPICallPath(pPath, false);
}

} // namespace

TFileSecurityDescriptor::TFileSecurityDescriptor(std::wstring_view pPath) : fPath(Long(pPath))
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD error = GetNamedSecurityInfoW(fPath.c_str(), SE_FILE_OBJECT, cReadInformation, &fOwner, nullptr, &fAcl,
                                              nullptr, &descriptor);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, pPath);
    fDescriptor.Reset(descriptor);
}

SECURITY_ATTRIBUTES TFileSecurityDescriptor::GetSecurityAttributes() const noexcept
{
    return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), fDescriptor.Get(), FALSE};
}

void TFileSecurityDescriptor::SetOwner(PSID pSid) const
{
    const DWORD error = SetNamedSecurityInfoW(const_cast<wchar_t*>(fPath.c_str()), SE_FILE_OBJECT,
                                              OWNER_SECURITY_INFORMATION, pSid, nullptr, nullptr, nullptr);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, fPath);
}

void TFileSecurityDescriptor::SetAccessControlList(PACL pAcl) const
{
    const DWORD error = SetNamedSecurityInfoW(const_cast<wchar_t*>(fPath.c_str()), SE_FILE_OBJECT,
                                              DACL_SECURITY_INFORMATION, nullptr, nullptr, pAcl, nullptr);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, fPath);
}

bool TFileSecurityDescriptor::GrandFullAccessPermissions(std::wstring_view pPath, PSID pSid)
{
    const std::wstring path = Long(pPath);
    PACL acl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &acl, nullptr,
                              &descriptor) != ERROR_SUCCESS)
        return false;
    const TLocalMemory descriptorOwner(descriptor);
    // Without a DACL the account has full access already; a DACL of this one entry would lock all others out.
    if (!acl)
        return true;
    const TLocalMemory newAcl = WithFullAccessFor(acl, pSid);
    return newAcl &&
           SetNamedSecurityInfoW(const_cast<wchar_t*>(path.c_str()), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                 nullptr, static_cast<PACL>(newAcl.Get()), nullptr) == ERROR_SUCCESS;
}

TLocalMemory WithFullAccessFor(PACL pAcl, PSID pSid)
{
    EXPLICIT_ACCESSW access{};
    access.grfAccessPermissions = GENERIC_ALL;
    access.grfAccessMode = GRANT_ACCESS;
    access.grfInheritance = SUB_CONTAINERS_AND_OBJECTS_INHERIT;
    access.Trustee.TrusteeForm = TRUSTEE_IS_SID;
    access.Trustee.TrusteeType = TRUSTEE_IS_USER;
    access.Trustee.ptstrName = static_cast<LPWSTR>(pSid);
    PACL merged = nullptr;
    if (SetEntriesInAclW(1, &access, pAcl, &merged) != ERROR_SUCCESS)
        return TLocalMemory();
    return TLocalMemory(merged);
}

std::vector<BYTE> GetProcessUserSid()
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        EOSError::RaiseLast(L"OpenProcessToken");
    const TKernelHandle owner(token);
    DWORD size = 0;
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<BYTE> buffer(size);
    if (!GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        EOSError::RaiseLast(L"GetTokenInformation");
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const BYTE*>(sid);
    return std::vector<BYTE>(bytes, bytes + GetLengthSid(sid));
}

} // namespace zub
