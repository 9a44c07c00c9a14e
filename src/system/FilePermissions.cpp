// The file-level operations of TFileSecurity: permission texts, added rights, merged and copied lists, and access for
// Everyone.
#include "foundation/core/Exceptions.h"
#include "foundation/files/Directories.h"
#include "foundation/files/FileSecurity.h"
#include "foundation/files/Files.h"
#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "system/FileSecurityApi.h"
#include "system/ObjectSecurity.h"
#include "system/SID2Username.h"
#include "system/User.h"

#include <aclapi.h>

namespace zub {

namespace {

constexpr wchar_t cUserNotFound[] = L"User name not found.";
constexpr wchar_t cInvalidSid[] = L"SID of user invalid or could not be retrieved";
constexpr wchar_t cNoSourcePath[] = L"The number of source path was 0.";
constexpr TAccessRight cEveryoneRWED = GENERIC_READ | GENERIC_WRITE | GENERIC_EXECUTE | DELETE;

/// The operating-system error exception whose message is pText as it stands, without the system's text of the code.
[[noreturn]] void RaiseText(const wchar_t* pText)
{
    EOSError error(ERROR_INVALID_PARAMETER);
    error.SetMessage(pText);
    throw error;
}

/// A new allowed entry for pSid; on a folder with the folder default inheritance.
void AppendAllowed(TAccessControlList& pList, PSID pSid, TAccessRight pRights, bool pFolder)
{
    TAccessControlElement& entry = pList.Add(TAccessElementType::aetAccessAllowed, pRights, pSid, 0);
    if (pFolder)
        entry.SetDirectoryDefaultInheritance();
}

bool Apply(TFileSecurity& pSecurity)
{
    try {
        pSecurity.ApplyAccessControlList();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

std::wstring TFileSecurity::GetPermissions(std::wstring_view pFullPath, TAclInheritance pInheritance,
                                           std::wstring_view pSeparator)
{
    TFileSecurity security(pFullPath);
    return security.ToString(pInheritance, pSeparator);
}

bool TFileSecurity::SetUserAccessRights(std::wstring_view pFullPath, TAccessRight pRights, std::wstring_view pUserName)
{
    std::wstring user(pUserName);
    if (!user.empty()) {
        TUserInfoRecord info;
        if (!TUser::GetUserInfoFromSystem(user, info))
            RaiseText(cUserNotFound);
    } else {
        user = TUser::GetLoggedOnUser();
    }
    TLocalSid sid;
    if (!UserNameToSid(sid, user) || !IsValidSid(SidOf(sid)))
        RaiseText(cInvalidSid);

    TFileSecurity security(pFullPath);
    TAccessControlList* list = nullptr;
    try {
        list = &security.GetAccessControlList();
    } catch (const EOSError&) {
        return false;
    }
    // Without a DACL everybody has every right already; a list of our entries alone would lock all others out.
    if (!list->Present())
        return true;
    const bool folder = IsDirectoryPath(pFullPath);
    bool result = false;
    TAccessControlElement* entry = nullptr;
    for (size_t i = 0; i < list->Count() && !entry; ++i) {
        TAccessControlElement& candidate = (*list)[i];
        // Only an allowed entry may be widened: widening a deny entry would deny more.
        if (!candidate.IsOtherKind() && candidate.AccessElementType() == TAccessElementType::aetAccessAllowed &&
            TSidEqualityComparer::Equals(candidate.Sid(), SidOf(sid)))
            entry = &candidate;
    }
    if (entry && (entry->AccessRights() & pRights) != pRights) {
        if (!entry->IsInherited()) {
            entry->SetAccessRights(entry->AccessRights() | pRights);
            if (folder)
                entry->SetDirectoryDefaultInheritance();
        } else {
            AppendAllowed(*list, SidOf(sid), pRights & ~entry->AccessRights(), folder);
        }
        result = Apply(security);
    }
    if (!result) {
        AppendAllowed(*list, SidOf(sid), pRights, folder);
        result = Apply(security);
    }
    return result;
}

bool TFileSecurity::GrandFullAccessPermissions(std::wstring_view pFullPath, PSID pUserSid)
{
    const std::wstring path(pFullPath);
    TLocalMemory descriptor;
    if (FileSecurityApi().Read(path, DACL_SECURITY_INFORMATION, descriptor) != ERROR_SUCCESS)
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL old = nullptr;
    if (!GetSecurityDescriptorDacl(descriptor.Get(), &present, &old, &defaulted))
        return false;
    // Without a DACL the account has full access already; a DACL of this one entry would lock all others out.
    if (!present || !old)
        return true;
    const TLocalMemory merged = WithFullAccessFor(old, pUserSid);
    return merged && FileSecurityApi().WriteDaclPropagated(path, static_cast<PACL>(merged.Get())) == ERROR_SUCCESS;
}

void TFileSecurity::MergePermissions(std::wstring_view pDestinationPath, const std::vector<std::wstring>& pSourcePaths)
{
    if (pSourcePaths.empty())
        throw EInvalidArgumentValue(cNoSourcePath);
    TFileSecurity destination(pDestinationPath);
    TAccessControlList& list = destination.GetAccessControlList();
    // Without a DACL the destination grants everything; merged entries alone would lock all others out.
    if (!list.Present())
        return;
    for (const std::wstring& path : pSourcePaths) {
        TFileSecurity source(path);
        list.MergeInto(source.GetAccessControlList());
    }
    // A DACL that was present stays present, also when it holds no entry: nobody has access then.
    destination.WriteList(true);
}

void TFileSecurity::MergePermissions(std::wstring_view pDestinationPath, std::wstring_view pSourcePath)
{
    MergePermissions(pDestinationPath, std::vector<std::wstring>{std::wstring(pSourcePath)});
}

bool TFileSecurity::SetEveryoneRWEDAccessToFileOrFolder(std::wstring_view pFilePath, bool pRecursive, bool pInherited)
{
    bool result = true;
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    if (!AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone) ||
        !IsValidSid(everyone)) {
        result = false;
    } else {
        try {
            TFileSecurity security(pFilePath);
            TAccessControlList& list = security.GetAccessControlList();
            for (size_t i = list.Count(); i-- > 0;)
                if (!list[i].IsOtherKind() && TSidEqualityComparer::Equals(list[i].Sid(), everyone))
                    list.Delete(i);
            // A file inherits nothing; a folder passes the entry on when asked, and else keeps it to itself.
            const TInheritance inheritance =
                FileExistsLong(pFilePath) || !pInherited ? 0 : hfObjectInheritAce | hfContainerInheritAce;
            list.Add(TAccessElementType::aetAccessAllowed, cEveryoneRWED, everyone, inheritance);
            security.ApplyAccessControlList();
        } catch (const EOSError&) {
            result = false;
        }
    }
    if (everyone)
        FreeSid(everyone);
    if (pRecursive && IsDirectoryPath(pFilePath)) {
        const std::wstring folder(pFilePath);
        for (const std::wstring& file : ListFilesRecursive(folder, true, false, false))
            result = SetEveryoneRWEDAccessToFileOrFolder(file, false, true) && result;
        for (const std::wstring& child : GetSubFolders(folder, true))
            result = SetEveryoneRWEDAccessToFileOrFolder(child, false, true) && result;
    }
    return result;
}

} // namespace zub
