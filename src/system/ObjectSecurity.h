// The security descriptor of one securable object, a file or folder: owner, primary group and access control list,
// each read on demand and kept, and written back at once when changed; and the file-level operations built on it.
#pragma once

#include "system/AccessControlList.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// One thread at a time.
class TObjectWithSecurity {
public:
    TObjectWithSecurity() = default;
    TObjectWithSecurity(const TObjectWithSecurity&) = delete;
    TObjectWithSecurity& operator=(const TObjectWithSecurity&) = delete;
    virtual ~TObjectWithSecurity();

    /// Both EOSError when the descriptor cannot be read; they point into the object's own descriptor.
    PSID OwnerSID();
    PSID GroupSID();
    /// The account name asked of this computer; "No information" without a SID.
    virtual std::wstring GetOwner();
    virtual std::wstring GetGroup();
    virtual void SetOwner(PSID pSid) = 0;
    /// EOSError when the name cannot be looked up; the object is then untouched.
    virtual void SetOwner(std::wstring_view pName) = 0;
    virtual void SetGroup(PSID pSid) = 0;
    virtual void SetGroup(std::wstring_view pName) = 0;

    /// The decoded DACL, read once; EOSError when it cannot be read.
    virtual TAccessControlList& GetAccessControlList();
    /// Replaces the own entries by copies of pValue's and writes them; a present but empty DACL is written as an
    /// empty DACL (nobody has access), not as none.
    virtual void SetAccessControlList(TAccessControlList& pValue);
    /// Sorts the list and writes it; a list without entries is written as no DACL.
    void ApplyAccessControlList();

    const std::wstring& RemoteSystemName() const noexcept { return fRemoteSystemName; }
    /// Drops all read data; the server of a UNC path, else the value itself.
    void SetRemoteSystemName(std::wstring_view pValue);

    /// Equal owners, groups and lists.
    bool Equals(TObjectWithSecurity* pObject);
    /// Security attributes carrying the DACL descriptor, zero-filled when the DACL cannot be read (result False). The
    /// record belongs to the caller; it may be used only while this object lives.
    bool GetSecurityAttributes(TLocalMemory& pSecAttributes);
    /// The list's text; the system's message of the error when the list cannot be read.
    std::wstring ToString(std::wstring_view pSeparator, TAclInheritance pInheritance);
    std::wstring ToString(TAclInheritance pInheritance, std::wstring_view pSeparator);

protected:
    /// Reads the part pKind (owner 1, group 2, DACL 4) into pDescriptor; the owner SID, the group SID or the DACL
    /// (nullptr without a DACL). EOSError on failure.
    virtual void* ReadSecurityInformation(SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor) = 0;
    virtual void WriteSecurityInformation(SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor) = 0;
    /// Frees descriptors and lists and forgets every pointer into them.
    void ReleaseSecurityData() noexcept;
    /// Writes the list; pKeepEmpty writes a list without entries as an empty DACL.
    void WriteList(bool pKeepEmpty);
    /// A self-relative descriptor holding only pSid as owner or group.
    static TLocalMemory SelfRelativeWith(SECURITY_INFORMATION pKind, PSID pSid);
    TLocalMemory& DescriptorOf(SECURITY_INFORMATION pKind);
    void ForgetSid(SECURITY_INFORMATION pKind) noexcept;

private:
    PSID ReadSid(SECURITY_INFORMATION pKind, PSID& pCached);

    PSID fOwnerSID = nullptr;
    PSID fGroupSID = nullptr;
    std::wstring fRemoteSystemName;
    std::unique_ptr<TAccessControlList> fAccessControlList;
    std::unique_ptr<TAccessControlList> fSystemAccessControlList;
    TLocalMemory fOwnerSecurityDescriptor;
    TLocalMemory fGroupSecurityDescriptor;
    TLocalMemory fDACLSecurityDescriptor;
};

/// The security of a file or folder path.
class TFileSecurity final : public TObjectWithSecurity {
public:
    explicit TFileSecurity(std::wstring_view pFilePath);

    const std::wstring& FilePath() const noexcept { return fFilePath; }
    /// Drops all read data; the remote system becomes the server behind the path.
    void SetFilePath(std::wstring_view pValue);

    using TObjectWithSecurity::SetGroup;
    using TObjectWithSecurity::SetOwner;
    void SetOwner(PSID pSid) override;
    void SetOwner(std::wstring_view pName) override;
    void SetGroup(PSID pSid) override;
    void SetGroup(std::wstring_view pName) override;

    /// The list's text for a path; the system's message when it cannot be read.
    static std::wstring GetPermissions(std::wstring_view pFullPath, TAclInheritance pInheritance,
                                       std::wstring_view pSeparator);
    /// Gives pUserName (the thread's account when empty) pRights through its first allowed entry, or a new one.
    /// EOSError "User name not found." or "SID of user invalid or could not be retrieved" before the path is touched.
    /// A path without DACL, which grants everybody everything, stays as it is: True.
    static bool SetUserAccessRights(std::wstring_view pFullPath, TAccessRight pRights, std::wstring_view pUserName);
    /// An entry granting pUserSid full access, inherited by files and folders below; a path without DACL stays.
    static bool GrandFullAccessPermissions(std::wstring_view pFullPath, PSID pUserSid);
    /// The DACLs of the sources merged into the destination's, written once; EOSError for failures, and
    /// EInvalidArgumentValue for no source. A destination without DACL stays as it is.
    static void MergePermissions(std::wstring_view pDestinationPath, const std::vector<std::wstring>& pSourcePaths);
    static void MergePermissions(std::wstring_view pDestinationPath, std::wstring_view pSourcePath);
    /// Everyone may read, write, execute and delete; with pRecursive also the files and folders directly inside.
    static bool SetEveryoneRWEDAccessToFileOrFolder(std::wstring_view pFilePath, bool pRecursive, bool pInherited);

protected:
    void* ReadSecurityInformation(SECURITY_INFORMATION pKind, TLocalMemory& pDescriptor) override;
    void WriteSecurityInformation(SECURITY_INFORMATION pKind, PSECURITY_DESCRIPTOR pDescriptor) override;

private:
    void WriteSid(SECURITY_INFORMATION pKind, PSID pSid);
    void WriteSidByName(SECURITY_INFORMATION pKind, std::wstring_view pName);

    std::wstring fFilePath;
};

} // namespace zub
