// The system's calls that read and write a file's security descriptor, behind one narrow interface: Windows keeps
// owners and entries, where other hosts map them to mode bits, so tests install a fake that keeps descriptors.
#pragma once

#include "platform/runtime/Handle.h"

#include <string>

namespace zub {

/// Any thread. Each call answers ERROR_SUCCESS or the system's error code.
class IFileSecurityApi {
public:
    virtual ~IFileSecurityApi() = default;
    /// A self-relative descriptor holding the parts of pKind (owner 1, group 2, DACL 4) of the file at pPath.
    virtual DWORD Read(const std::wstring& pPath, SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor) = 0;
    /// Writes the parts of pKind from pDescriptor to the file, as they stand (SetFileSecurity).
    virtual DWORD Write(const std::wstring& pPath, SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor) = 0;
    /// Writes a DACL and lets the system pass inheritable entries on to the folder's contents (SetNamedSecurityInfo).
    virtual DWORD WriteDaclPropagated(const std::wstring& pPath, PACL pAcl) = 0;
};

/// The installed calls; the system's own until SetFileSecurityApi installs others.
IFileSecurityApi& FileSecurityApi();
/// Returns the previous one; nullptr restores the system's own.
IFileSecurityApi* SetFileSecurityApi(IFileSecurityApi* pApi) noexcept;

} // namespace zub
