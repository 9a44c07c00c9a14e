// Owner, group and access control list of one file or folder, read once and written back piece by piece: what the
// copy, move, ownership and folder-creation routines need of file security.
#pragma once

#include "platform/runtime/Handle.h"

#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TFileSecurityDescriptor {
public:
    /// Reads owner, group and access control list; EOSError when that fails.
    explicit TFileSecurityDescriptor(std::wstring_view pPath);

    PSID Owner() const noexcept { return fOwner; }
    /// The discretionary access control list; nullptr stands for "everyone may do anything".
    PACL AccessControlList() const noexcept { return fAcl; }
    /// Security attributes that carry this descriptor; valid while this object lives.
    SECURITY_ATTRIBUTES GetSecurityAttributes() const noexcept;

    /// Both raise EOSError on failure.
    void SetOwner(PSID pSid) const;
    void SetAccessControlList(PACL pAcl) const;

    /// Adds an entry that grants pSid full access, inherited by files and folders below; false on failure. A path
    /// without DACL, which grants everybody everything, stays as it is.
    static bool GrandFullAccessPermissions(std::wstring_view pPath, PSID pSid);

private:
    std::wstring fPath;
    TLocalMemory fDescriptor;
    PSID fOwner = nullptr;
    PACL fAcl = nullptr;
};

/// A copy of pAcl with an entry that grants pSid full access, inherited by files and folders below; empty when the
/// system refuses. The caller writes it where it belongs.
TLocalMemory WithFullAccessFor(PACL pAcl, PSID pSid);

/// The SID of the process's user, as bytes.
std::vector<BYTE> GetProcessUserSid();

} // namespace zub
