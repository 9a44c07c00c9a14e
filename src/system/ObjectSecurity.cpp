#include "system/ObjectSecurity.h"

#include "foundation/files/PathForms.h"
#include "foundation/process/Privileges.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "system/FileSecurityApi.h"
#include "system/SID2Username.h"

namespace zub {

namespace {

constexpr wchar_t cNoInformation[] = L"No information";
constexpr DWORD cSelfRelativeStart = 1024;

std::wstring AccountOf(PSID pSid)
{
    return pSid ? TSID2Username::GetUserNameFromSystem(pSid, {}) : std::wstring(cNoInformation);
}

/// A self-relative copy of an absolute descriptor.
TLocalMemory MakeSelfRelative(PSECURITY_DESCRIPTOR pAbsolute)
{
    DWORD size = cSelfRelativeStart;
    for (;;) {
        TLocalMemory block(TSecurity::AllocMemForSecurityObject(size));
        if (MakeSelfRelativeSD(pAbsolute, block.Get(), &size))
            return block;
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            EOSError::RaiseLast(L"MakeSelfRelativeSD");
    }
}

} // namespace

// ---- TObjectWithSecurity

TObjectWithSecurity::~TObjectWithSecurity() = default;

void TObjectWithSecurity::ReleaseSecurityData() noexcept
{
    fOwnerSID = nullptr;
    fGroupSID = nullptr;
    fAccessControlList.reset();
    fSystemAccessControlList.reset();
    fOwnerSecurityDescriptor.Reset();
    fGroupSecurityDescriptor.Reset();
    fDACLSecurityDescriptor.Reset();
}

TLocalMemory& TObjectWithSecurity::DescriptorOf(SECURITY_INFORMATION pKind)
{
    switch (pKind) {
    case OWNER_SECURITY_INFORMATION:
        return fOwnerSecurityDescriptor;
    case GROUP_SECURITY_INFORMATION:
        return fGroupSecurityDescriptor;
    default:
        return fDACLSecurityDescriptor;
    }
}

void TObjectWithSecurity::ForgetSid(SECURITY_INFORMATION pKind) noexcept
{
    (pKind == OWNER_SECURITY_INFORMATION ? fOwnerSID : fGroupSID) = nullptr;
}

PSID TObjectWithSecurity::ReadSid(SECURITY_INFORMATION pKind, PSID& pCached)
{
    if (pCached)
        return pCached;
    TLocalMemory& descriptor = DescriptorOf(pKind);
    if (!ReadSecurityInformation(pKind, descriptor))
        EOSError::RaiseLast(L"ReadSecurityInformation");
    if (descriptor) {
        PSID sid = nullptr;
        BOOL defaulted = FALSE;
        const BOOL read = pKind == OWNER_SECURITY_INFORMATION
                              ? GetSecurityDescriptorOwner(descriptor.Get(), &sid, &defaulted)
                              : GetSecurityDescriptorGroup(descriptor.Get(), &sid, &defaulted);
        EOSError::Check(read, L"GetSecurityDescriptorOwner");
        pCached = sid;
    }
    return pCached;
}

PSID TObjectWithSecurity::OwnerSID()
{
    return ReadSid(OWNER_SECURITY_INFORMATION, fOwnerSID);
}

PSID TObjectWithSecurity::GroupSID()
{
    return ReadSid(GROUP_SECURITY_INFORMATION, fGroupSID);
}

std::wstring TObjectWithSecurity::GetOwner()
{
    return AccountOf(OwnerSID());
}

std::wstring TObjectWithSecurity::GetGroup()
{
    return AccountOf(GroupSID());
}

TAccessControlList& TObjectWithSecurity::GetAccessControlList()
{
    if (fAccessControlList)
        return *fAccessControlList;
    const auto* acl =
        static_cast<const ACL*>(ReadSecurityInformation(DACL_SECURITY_INFORMATION, fDACLSecurityDescriptor));
    auto list = std::make_unique<TAccessControlList>(this);
    list->SetPresent(acl != nullptr);
    list->DecodeAccessControlList(acl);
    fAccessControlList = std::move(list);
    return *fAccessControlList;
}

void TObjectWithSecurity::SetAccessControlList(TAccessControlList& pValue)
{
    TAccessControlList& own = GetAccessControlList();
    if (&pValue == &own)
        return;
    own.Clear();
    for (size_t i = 0; i < pValue.Count(); ++i)
        own.AddCopy(pValue[i]);
    WriteList(pValue.Present());
}

void TObjectWithSecurity::ApplyAccessControlList()
{
    WriteList(false);
}

void TObjectWithSecurity::WriteList(bool pKeepEmpty)
{
    TAccessControlList& list = GetAccessControlList();
    list.SortCanonical();
    TLocalMemory acl = list.EncodeAccessControlList();
    TLocalMemory absolute(TSecurity::AllocMemForSecurityObject(SECURITY_DESCRIPTOR_MIN_LENGTH));
    EOSError::Check(InitializeSecurityDescriptor(absolute.Get(), SECURITY_DESCRIPTOR_REVISION),
                    L"InitializeSecurityDescriptor");
    const bool present = list.Count() > 0 || pKeepEmpty;
    EOSError::Check(
        SetSecurityDescriptorDacl(absolute.Get(), present, present ? static_cast<PACL>(acl.Get()) : nullptr, FALSE),
        L"SetSecurityDescriptorDacl");
    fDACLSecurityDescriptor = MakeSelfRelative(absolute.Get());
    list.SetPresent(present);
    WriteSecurityInformation(DACL_SECURITY_INFORMATION, fDACLSecurityDescriptor.Get());
}

TLocalMemory TObjectWithSecurity::SelfRelativeWith(SECURITY_INFORMATION pKind, PSID pSid)
{
    TLocalMemory absolute(TSecurity::AllocMemForSecurityObject(SECURITY_DESCRIPTOR_MIN_LENGTH));
    EOSError::Check(InitializeSecurityDescriptor(absolute.Get(), SECURITY_DESCRIPTOR_REVISION),
                    L"InitializeSecurityDescriptor");
    EOSError::Check(pKind == OWNER_SECURITY_INFORMATION ? SetSecurityDescriptorOwner(absolute.Get(), pSid, FALSE)
                                                        : SetSecurityDescriptorGroup(absolute.Get(), pSid, FALSE),
                    L"SetSecurityDescriptorOwner");
    return MakeSelfRelative(absolute.Get());
}

void TObjectWithSecurity::SetRemoteSystemName(std::wstring_view pValue)
{
    ReleaseSecurityData();
    fRemoteSystemName = pValue.starts_with(L"\\\\") ? TPath::GetDomain(pValue) : std::wstring(pValue);
}

bool TObjectWithSecurity::Equals(TObjectWithSecurity* pObject)
{
    if (!pObject)
        return false;
    return TSidEqualityComparer::Equals(OwnerSID(), pObject->OwnerSID()) &&
           TSidEqualityComparer::Equals(GroupSID(), pObject->GroupSID()) &&
           GetAccessControlList().Equals(&pObject->GetAccessControlList());
}

bool TObjectWithSecurity::GetSecurityAttributes(TLocalMemory& pSecAttributes)
{
    pSecAttributes.Reset(TSecurity::AllocMemForSecurityObject(sizeof(SECURITY_ATTRIBUTES)));
    try {
        GetAccessControlList();
    } catch (const EOSError&) {
        return false;
    }
    auto& record = *static_cast<SECURITY_ATTRIBUTES*>(pSecAttributes.Get());
    record.nLength = sizeof(SECURITY_ATTRIBUTES);
    record.lpSecurityDescriptor = fDACLSecurityDescriptor.Get();
    record.bInheritHandle = TRUE;
    return true;
}

std::wstring TObjectWithSecurity::ToString(std::wstring_view pSeparator, TAclInheritance pInheritance)
{
    return ToString(pInheritance, pSeparator);
}

std::wstring TObjectWithSecurity::ToString(TAclInheritance pInheritance, std::wstring_view pSeparator)
{
    try {
        return GetAccessControlList().ToString(pInheritance, pSeparator);
    } catch (const EOSError& error) {
        return SystemErrorMessage(error.Code());
    }
}

// ---- TFileSecurity

TFileSecurity::TFileSecurity(std::wstring_view pFilePath)
{
    SetFilePath(pFilePath);
}

void TFileSecurity::SetFilePath(std::wstring_view pValue)
{
    // Everything read belongs to the previous path: owner and group as well as the list.
    ReleaseSecurityData();
    fFilePath = pValue;
    const std::wstring unc = pValue.starts_with(L"\\\\") ? fFilePath : TPathForms::MappedDriveToUNC(fFilePath);
    SetRemoteSystemName(unc.starts_with(L"\\\\") ? TPath::GetDomain(unc) : std::wstring());
}

void* TFileSecurity::ReadSecurityInformation(SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor)
{
    const DWORD error = FileSecurityApi().Read(TPath::GetUnicodeAPICallPath(fFilePath), pKind, pDescriptor);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, fFilePath);
    PSID sid = nullptr;
    BOOL defaulted = FALSE;
    switch (pKind) {
    case OWNER_SECURITY_INFORMATION:
        GetSecurityDescriptorOwner(pDescriptor.Get(), &sid, &defaulted);
        return sid;
    case GROUP_SECURITY_INFORMATION:
        GetSecurityDescriptorGroup(pDescriptor.Get(), &sid, &defaulted);
        return sid;
    default: {
        BOOL present = FALSE;
        PACL acl = nullptr;
        GetSecurityDescriptorDacl(pDescriptor.Get(), &present, &acl, &defaulted);
        return present ? acl : nullptr;
    }
    }
}

void TFileSecurity::WriteSecurityInformation(SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor)
{
    const DWORD error = FileSecurityApi().Write(TPath::GetUnicodeAPICallPath(fFilePath), pKind, pDescriptor);
    if (error != ERROR_SUCCESS)
        throw EOSError(error, fFilePath);
}

void TFileSecurity::WriteSid(SECURITY_INFORMATION pKind, PSID pSid)
{
    TPrivilege::GetFileSystemPrivilege();
    TLocalMemory descriptor = SelfRelativeWith(pKind, pSid);
    WriteSecurityInformation(pKind, descriptor.Get());
    ForgetSid(pKind);
    DescriptorOf(pKind) = std::move(descriptor);
}

void TFileSecurity::WriteSidByName(SECURITY_INFORMATION pKind, std::wstring_view pName)
{
    TLocalSid sid;
    if (!UserNameToSid(sid, pName)) {
        // Going on would write a descriptor without the part: the file is left alone.
        const DWORD error = GetLastError();
        throw EOSError(error != ERROR_SUCCESS ? error : ERROR_NONE_MAPPED, pName);
    }
    WriteSid(pKind, SidOf(sid));
}

void TFileSecurity::SetOwner(PSID pSid)
{
    WriteSid(OWNER_SECURITY_INFORMATION, pSid);
}

void TFileSecurity::SetOwner(std::wstring_view pName)
{
    WriteSidByName(OWNER_SECURITY_INFORMATION, pName);
}

void TFileSecurity::SetGroup(PSID pSid)
{
    WriteSid(GROUP_SECURITY_INFORMATION, pSid);
}

void TFileSecurity::SetGroup(std::wstring_view pName)
{
    WriteSidByName(GROUP_SECURITY_INFORMATION, pName);
}

bool TAccessControlList::CopyAccessControlList(std::wstring_view pSource, std::wstring_view pDestination)
{
    try {
        TFileSecurity source(pSource);
        TFileSecurity destination(pDestination);
        destination.SetAccessControlList(source.GetAccessControlList());
        return true;
    } catch (const EOSError&) {
        return false;
    }
}

} // namespace zub
