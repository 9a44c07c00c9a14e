/*
 * Copies, moves and links files, finds what a link points to, reads and sets file owners, and
 * rotates numbered backups. Copy and move read the security, owner and times to be kept before
 * they touch the file and apply them to the target afterwards. Some functions report failure as a
 * Windows code, others by EOSError, and a few use both, so a caller has to know which it is
 * dealing with. Account names and SIDs are translated by one exchangeable IOwnerAccounts object,
 * with a built-in one as fallback.
 */
#include "foundation/files/FileLinks.h"

#include "foundation/core/ApplicationInfo.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/Directories.h"
#include "foundation/files/FileHooks.h"
#include "foundation/files/FileSecurity.h"
#include "foundation/files/Files.h"
#include "foundation/files/PathChecks.h"
#include "foundation/files/PathForms.h"
#include "foundation/files/ReparseData.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/WinApi.h"

#include <aclapi.h>
#include <lm.h>
#include <lmdfs.h>
#include <sddl.h>

#include <atomic>

namespace zub {

namespace {

constexpr std::wstring_view cEmptyCopyPaths = L"The parameters pFromFile and pToFile may not be empty.";
constexpr std::wstring_view cEmptyMovePaths = L"The parameters aFileName and NewFileName may not be empty.";
constexpr std::wstring_view cMovedNote = L"The file \"%s\" has been moved by %s to \"%s\" (date: %s).";
constexpr std::wstring_view cWhileQueryAcl = L" (while query access control list of the file)";
constexpr std::wstring_view cWhileQueryOwner = L" (while query file owner)";
constexpr std::wstring_view cWhileModifyOwner = L" (while modify file owner)";
constexpr std::wstring_view cWhileModifyAcl = L" (while modify access control list of the file)";
// Indexed by the numeric value of TLinkType, so the texts must stay in the order of its
// enumerators.
constexpr std::wstring_view cLinkTypeNames[] = {L"ltHardLink", L"ltSymbolicLink", L"ltShortCut", L"ltAuto", L"ltNone"};

std::wstring Long(std::wstring_view pPath)
{
    return TPath::GetUnicodeAPICallPath(pPath, false);
}

/// The server of a UNC path ("\\srv\share\x" and "\\?\UNC\srv\share\x" give "srv").
std::wstring ServerOf(std::wstring_view pPath)
{
    // Meant for UNC paths: substr(2) throws for a text of fewer than two characters.
    const std::wstring path = TPath::RevertUnicodeAPICallPath(pPath);
    const size_t end = path.find_first_of(L"\\/", 2);
    return path.substr(2, end == std::wstring::npos ? std::wstring::npos : end - 2);
}

/// Some test environments abort the process inside NetDfsGetInfo; there DFS links cannot exist anyway.
bool RunsWithoutDfs()
{
    // Looked up once and kept, as the answer does not change while the process runs.
    static const bool withoutDfs = [] {
        const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        return ntdll && GetProcAddress(ntdll, "wine_get_version") != nullptr;
    }();
    return withoutDfs;
}

std::wstring NowText()
{
    // Both buffers start zeroed, so a call that fails just leaves its part of the text empty.
    wchar_t date[128]{}, time[128]{};
    GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, nullptr, nullptr, date, 128, nullptr);
    GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, nullptr, nullptr, time, 128);
    return std::wstring(date) + L" " + time;
}

std::wstring Fill(std::wstring_view pFormat, std::initializer_list<std::wstring_view> pValues)
{
    std::wstring text(pFormat);
    size_t at = 0;
    for (std::wstring_view value : pValues) {
        at = text.find(L"%s", at);
        if (at == std::wstring::npos)
            break;
        text.replace(at, 2, value);
        // The search goes on behind the inserted value, so a "%s" inside a file name is not taken
        // for the next placeholder: "%s by %s" with "a%s" and "me" gives "a%s by me".
        at += value.size();
    }
    return text;
}

/// The system's text for the code, then the suffix (which begins with its blank).
[[noreturn]] void RaiseWithSuffix(DWORD pCode, std::wstring_view pSuffix)
{
    EOSError error(pCode);
    error.SetMessage(error.Message() + std::wstring(pSuffix));
    throw error;
}

bool HasLinkExtension(std::wstring_view pPath)
{
    const std::wstring extension = TPath::ExtractFileExt(pPath);
    return CompareStringOrdinal(extension.c_str(), -1, L".LNK", -1, TRUE) == CSTR_EQUAL;
}

std::wstring WithLinkExtension(std::wstring_view pPath)
{
    return TPath::EnsureFileExtension(pPath, L".LNK");
}

/// Asks the system at every call: the safe default until start-up installs the account cache.
class TSystemOwnerAccounts final : public IOwnerAccounts {
public:
    std::wstring NameOfSid(PSID pSid, std::wstring_view pFilePath) override
    {
        wchar_t name[256]{}, domain[256]{};
        DWORD nameSize = 256, domainSize = 256;
        SID_NAME_USE use{};
        // Accounts local to a file server are unknown to this computer, so for a UNC path that
        // server is asked. The result is the bare account name without its domain, or an empty
        // text when the SID cannot be resolved.
        const std::wstring system = IsUncPath(pFilePath) ? ServerOf(pFilePath) : std::wstring();
        if (!LookupAccountSidW(system.empty() ? nullptr : system.c_str(), pSid, name, &nameSize, domain, &domainSize,
                               &use))
            return {};
        return name;
    }

    DWORD SidOfName(std::wstring_view pAccountName, std::vector<BYTE>& pSid) override
    {
        const std::wstring account(pAccountName);
        DWORD sidSize = 0, domainSize = 0;
        SID_NAME_USE use{};
        // This first call is expected to fail and reports the sizes needed for the SID and the
        // domain. If the name is unknown the sizes may stay 0; the minimum of 1 still gives the
        // second call real buffers, and its error code is the one returned.
        LookupAccountNameW(nullptr, account.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
        pSid.assign(std::max<DWORD>(sidSize, 1), 0);
        std::wstring domain(std::max<DWORD>(domainSize, 1), L'\0');
        if (LookupAccountNameW(nullptr, account.c_str(), pSid.data(), &sidSize, domain.data(), &domainSize, &use))
            return ERROR_SUCCESS;
        const DWORD error = GetLastError();
        pSid.clear();
        // Callers take 0 for success, so a failure that left no code is given one.
        return error ? error : ERROR_NONE_MAPPED;
    }
};

TSystemOwnerAccounts gSystemOwnerAccounts;
// Not owned; null means the built-in object. The pointer can be swapped while other threads read
// it, but a replaced object must outlive the calls that are still using it.
std::atomic<IOwnerAccounts*> gOwnerAccounts{nullptr};

IOwnerAccounts& OwnerAccounts()
{
    IOwnerAccounts* installed = gOwnerAccounts.load();
    return installed ? *installed : gSystemOwnerAccounts;
}

/// The owner SID of a file: a Windows error code, 32 with LocalSystem for a ".sys" file in use (pOwner empty on
/// any other failure).
DWORD QueryFileOwnerSid(std::wstring_view pPath, std::vector<BYTE>& pOwner)
{
    pOwner.clear();
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // A share of this computer is asked through its local folder.
    const std::wstring local = TPathForms::ToLocal(pPath, false, false);
    const DWORD result = GetNamedSecurityInfoW(Long(local).c_str(), SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner,
                                               nullptr, nullptr, nullptr, &descriptor);
    // Frees the descriptor on each way out. After a successful query owner points into that block,
    // so the SID is copied to pOwner below and the pointer itself must not leave this function.
    const TLocalMemory descriptorOwner(descriptor);
    const std::wstring extension = TPath::ExtractFileExt(pPath);
    // In this one case the code stays 32 although pOwner is filled, so a caller that can do with
    // the substitute has to test pOwner and not the result.
    if (result == ERROR_SHARING_VIOLATION &&
        CompareStringOrdinal(extension.c_str(), -1, L".sys", -1, TRUE) == CSTR_EQUAL)
        owner = GetLocalSystemSid();
    else if (result != 0 || !owner || !IsValidSid(owner))
        return result;
    const auto* bytes = static_cast<const BYTE*>(owner);
    pOwner.assign(bytes, bytes + GetLengthSid(owner));
    return result;
}

} // namespace

DWORD CopyFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, bool pFailIfExists,
                   bool pPreservePermissions, bool pPreserveFileTimes)
{
    if (pFromFile.empty() || pToFile.empty())
        throw EInvalidPathException(std::wstring(cEmptyCopyPaths));
    std::optional<TFileSecurityDescriptor> security;
    std::vector<BYTE> owner;
    if (pPreservePermissions) {
        security.emplace(pFromFile);
        // The code is not looked at: an empty owner later means that the copy keeps the owner it
        // was created with.
        QueryFileOwnerSid(pFromFile, owner);
    }
    FILETIME creation{}, lastWrite{};
    if (pPreserveFileTimes) {
        // Selector 2 reads the creation time and 1 the last write time, here and in the other
        // calls below.
        GetObjectFileTime(pFromFile, creation, 2);
        GetObjectFileTime(pFromFile, lastWrite, 1);
    }
    if (!CopyFileW(Long(pFromFile).c_str(), Long(pToFile).c_str(), pFailIfExists))
        return GetLastError();
    // From here on the copy exists, so a result other than 0 no longer means that there is no
    // target file.
    DWORD result = 0;
    if (pPreservePermissions) {
        if (!owner.empty()) {
            try {
                SetFileOwnerSid(pToFile, owner.data());
            } catch (const EOSError& error) {
                // A refused owner does not end the work: its code is kept as the result and the
                // access list is still applied. An exception from the access list step is not
                // caught.
                result = error.Code();
            }
        }
        TFileSecurityDescriptor(pToFile).SetAccessControlList(security->AccessControlList());
    }
    // Both times hang on the creation time: if that is all zero, as when it was not read, the
    // copy's times are left alone.
    if (pPreserveFileTimes && (creation.dwLowDateTime || creation.dwHighDateTime)) {
        SetObjectFileTimes(pToFile, creation, cTimeCreation, false, false);
        SetObjectFileTimes(pToFile, lastWrite, cTimeLastWrite, false, false);
    }
    return result;
}

void MoveFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, DWORD pMoveFlags, bool pPreserveCreationTime,
                  bool pPreservePermissions, TLinkType pLinkType, bool pDeleteEmptyFolders, int& pRemovedFolders,
                  bool pCreateDestination, bool pForce)
{
    // Set before an exception can leave, so the caller has a defined count on each way out.
    pRemovedFolders = 0;
    if (pFromFile.empty() || pToFile.empty())
        throw EInvalidPathException(std::wstring(cEmptyMovePaths));
    FILETIME creation{};
    // Within one root a move is a rename and keeps the creation time; between roots the file is
    // created anew. A value left at zero tells the keeper below to do nothing.
    if (pPreserveCreationTime && !TPath::ShareSameRoot(pFromFile, pToFile))
        GetObjectFileTime(pFromFile, creation, 2);
    std::optional<TFileSecurityDescriptor> security;
    std::vector<BYTE> owner;
    // Read before the move, as nothing is left at the old path afterwards. A failure here raises
    // while the file is still in its old place.
    if (pPreservePermissions) {
        try {
            security.emplace(pFromFile);
        } catch (const EOSError& error) {
            RaiseWithSuffix(error.Code(), cWhileQueryAcl);
        }
        if (const DWORD code = QueryFileOwnerSid(pFromFile, owner))
            RaiseWithSuffix(code, cWhileQueryOwner);
    }
    // The result is not looked at: if the folder is still missing, the move itself reports the
    // error.
    if (pCreateDestination)
        ForceDirectoriesLong(TPath::ExtractDirectory(pToFile));
    const std::wstring from = Long(pFromFile), to = Long(pToFile);
    const auto move = [&] {
        // MoveFileW, taken when no flags are given, can move a file between volumes but does not
        // replace an existing target. With flags, both depend on what the caller passes.
        const BOOL moved =
            pMoveFlags ? MoveFileExW(from.c_str(), to.c_str(), pMoveFlags) : MoveFileW(from.c_str(), to.c_str());
        DWORD result = moved ? 0 : GetLastError();
        // A link in the way that is held open by its target's user: the link goes, the file takes its place.
        if (result == ERROR_SHARING_VIOLATION && (pMoveFlags & MOVEFILE_REPLACE_EXISTING) && IsReparsePoint(pToFile) &&
            DeleteFileLong(pToFile, false) == 0)
            result = MoveFileExW(from.c_str(), to.c_str(), pMoveFlags) ? 0 : GetLastError();
        return result;
    };
    DWORD result = move();
    if (pForce && result == ERROR_ACCESS_DENIED) {
        // Access is sought on the target's folder. Whether that worked is not checked, as the
        // second move shows it.
        TakeOwnershipAndGrantFullAccess(TPath::ExtractDirectory(pToFile));
        result = move();
    }
    if (result != 0)
        throw EOSError(result, pFromFile);
    // From here the file has moved: its creation time is applied whatever else fails.
    struct TCreationTimeKeeper {
        // A view of the caller's path; it holds because the keeper is gone before MoveFileLong
        // returns.
        std::wstring_view Target;
        FILETIME Time;
        // Runs on each way out from here, also when the owner or access list step below raises,
        // and therefore after those steps.
        ~TCreationTimeKeeper()
        {
            if (Time.dwLowDateTime || Time.dwHighDateTime)
                SetObjectFileTimes(Target, Time, cTimeCreation, false, false);
        }
    } keeper{pToFile, creation};
    // Emptied folders are cleared away only when nothing is left behind: a link, or the note
    // written when no link could be made, would keep the old folder filled.
    if (pLinkType == TLinkType::ltNone) {
        if (pDeleteEmptyFolders)
            pRemovedFolders = RemoveEmptyFolders(TPath::ExtractDirectory(pFromFile), true);
    } else if (CreateFileLink(pFromFile, pToFile, pLinkType, pPreserveCreationTime) != 0) {
        // A missing link does not undo the move or raise. A note beside the old place, "a.doc.txt"
        // for "a.doc", tells where the file went.
        WriteTextFile(std::wstring(pFromFile) + L".txt",
                      Fill(cMovedNote, {TPath::ExtractFileName(pFromFile), ApplicationTitle(), pToFile, NowText()}),
                      true, TTextFileEncoding::Utf8);
    }
    // A failure from here on raises although the file is already at pToFile; the suffix of the
    // message tells which step it was.
    if (pPreservePermissions) {
        if (!owner.empty()) {
            try {
                SetFileOwnerSid(pToFile, owner.data());
            } catch (const EOSError& error) {
                RaiseWithSuffix(error.Code(), cWhileModifyOwner);
            }
        }
        try {
            TFileSecurityDescriptor(pToFile).SetAccessControlList(security->AccessControlList());
        } catch (const EOSError& error) {
            RaiseWithSuffix(error.Code(), cWhileModifyAcl);
        }
    }
}

DWORD MoveFileCreatingFolder(std::wstring_view pFromFile, std::wstring_view pToFile)
{
    try {
        int removed = 0;
        // With no flags an existing target is not replaced but leads to an error code. The count
        // of removed folders is not needed, since no folders are cleared away here.
        MoveFileLong(pFromFile, pToFile, 0, false, false, TLinkType::ltNone, false, removed, true, false);
        return 0;
    } catch (const EOSError& error) {
        return error.Code();
    }
}

DWORD CreateFileLink(std::wstring_view pLinkPath, std::wstring_view pTargetPath, TLinkType pLinkType,
                     bool pCopyFileTimes)
{
    std::wstring link(pLinkPath);
    DWORD result = 0;
    const auto shortcut = [&] {
        // link takes over the shortcut's real name, so that the times set at the end go to the
        // file that was made and not to pLinkPath.
        link = WithLinkExtension(pLinkPath);
        return static_cast<DWORD>(CreateShortcutFile(link, pTargetPath, L"", SW_SHOWNORMAL, L"", L""));
    };
    switch (pLinkType) {
    case TLinkType::ltHardLink:
        result = CreateHardLinkLong(pLinkPath, pTargetPath);
        break;
    case TLinkType::ltSymbolicLink:
        result = CreateSymbolicLinkLong(pLinkPath, pTargetPath, 0);
        break;
    case TLinkType::ltShortCut:
        result = shortcut();
        break;
    case TLinkType::ltAuto:
        // The kinds are tried from the most to the least transparent: a hard link needs both paths
        // on one volume, a symbolic link usually a privilege, and a shortcut is an ordinary file.
        // If all three fail, the shortcut's code is returned.
        result = CreateHardLinkLong(pLinkPath, pTargetPath);
        if (result != 0)
            result = CreateSymbolicLinkLong(pLinkPath, pTargetPath, 0);
        if (result != 0)
            result = shortcut();
        break;
    case TLinkType::ltNone:
        // There is no link to make for this value; MoveFileLong deals with it before it would call
        // this function.
        throw EUnknownEnumException::CreateForValue(L"TLinkType", cLinkTypeNames[static_cast<int>(pLinkType)]);
    }
    // The times are an extra: an EOSError here is dropped, and the result still says that the link
    // was made.
    if (result == 0 && pCopyFileTimes) {
        FILETIME time{};
        try {
            if (GetObjectFileTime(pTargetPath, time, 1))
                SetObjectFileTimes(link, time, cTimeLastWrite, false, false);
            if (GetObjectFileTime(pTargetPath, time, 2))
                SetObjectFileTimes(link, time, cTimeCreation, false, false);
        } catch (const EOSError&) {
        }
    }
    return result;
}

DWORD CreateHardLinkLong(std::wstring_view pLinkPath, std::wstring_view pTargetPath)
{
    return CreateHardLinkW(Long(pLinkPath).c_str(), Long(pTargetPath).c_str(), nullptr) ? 0 : GetLastError();
}

DWORD CreateSymbolicLinkLong(std::wstring_view pLinkPath, std::wstring_view pTargetPath, DWORD pFlags)
{
    using TCreateSymbolicLink = BOOLEAN(WINAPI*)(LPCWSTR, LPCWSTR, DWORD);
    // Looked up at run time, so the program can load where kernel32 lacks this export. The static
    // keeps the first answer, a null included.
    static const auto create =
        reinterpret_cast<TCreateSymbolicLink>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "CreateSymbolicLinkW"));
    if (!create)
        return ERROR_INVALID_FUNCTION;
    const std::wstring link = Long(pLinkPath);
    if (!create(link.c_str(), Long(pTargetPath).c_str(), pFlags & 0xFF))
        return GetLastError();
    // Some systems answer success and make nothing: only a link that is there counts.
    const DWORD attributes = GetFileAttributesW(link.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return ERROR_INVALID_FUNCTION;
    return 0;
}

HRESULT CreateShortcutFile(std::wstring_view pLinkFile, std::wstring_view pTarget, std::wstring_view pArguments,
                           int pShowCommand, std::wstring_view pDescription, std::wstring_view pIconLocation)
{
    const auto fail = [](HRESULT pResult) {
        // The HRESULT also becomes the thread's last error, for callers that look there.
        SetLastError(static_cast<DWORD>(pResult));
        return pResult;
    };
    TComPtr<IShellLinkW> link;
    // COM must already be initialised on the calling thread, or this call fails and its code is
    // returned.
    if (const HRESULT result =
            CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(link.Put()));
        FAILED(result))
        return fail(result);
    const std::wstring folder = TPath::ExtractDirectory(pLinkFile);
    if (!folder.empty())
        ForceDirectoriesLong(folder);
    if (!pIconLocation.empty())
        link->SetIconLocation(std::wstring(pIconLocation).c_str(), 0);
    // The results of these setters are not checked; once the object exists, success rests on
    // getting IPersistFile and on Save.
    link->SetShowCmd(pShowCommand);
    // The target will start in the folder that holds the shortcut, not in its own.
    link->SetWorkingDirectory(folder.c_str());
    link->SetPath(std::wstring(pTarget).c_str());
    link->SetArguments(std::wstring(pArguments).c_str());
    link->SetDescription(std::wstring(pDescription).c_str());
    TComPtr<IPersistFile> file;
    if (const HRESULT result = link->QueryInterface(IID_PPV_ARGS(file.Put())); FAILED(result))
        return fail(result);
    // Applies the same extension rule as CreateFileLink, so both mean the same file.
    const HRESULT result = file->Save(WithLinkExtension(pLinkFile).c_str(), TRUE);
    return FAILED(result) ? fail(result) : result;
}

std::wstring GetReparsePointTarget(std::wstring_view pPath, bool pResolveShortcuts)
{
    const TFileHandle handle = OpenReparsePoint(pPath);
    // If the entry cannot be opened, the DFS and shortcut look-ups are skipped as well.
    if (!handle)
        return {};
    // Up to three sources are asked in turn: the reparse data, DFS, and the content of a shortcut.
    // A recorded target ends the search even when it is empty.
    if (std::optional<std::wstring> recorded = ReadReparseTarget(handle.Get())) {
        std::wstring target = std::move(*recorded);
        // The target is a path local to the server of pPath: it is given back in that server's network form.
        if (!target.empty() && IsUncPath(pPath)) {
            // If no server is found or the conversion fails, the exception is dropped and the
            // target keeps its server-local form.
            try {
                target = TPathForms::ToUNCCanonic(target, GetServerOfPath(pPath));
            } catch (const EException&) {
            }
        }
        return ShadowCopyLinkTarget(pPath, std::move(target));
    }
    std::wstring target = GetDfsTarget(pPath);
    if (target.empty() && pResolveShortcuts && HasLinkExtension(pPath))
        target = GetShortcutTarget(pPath);
    return target;
}

std::wstring ShadowCopyLinkTarget(std::wstring_view pLinkPath, std::wstring pTarget)
{
    // Only a target with a drive letter, read from a link inside a shadow copy, is translated;
    // others go back unchanged.
    if (pTarget.empty() || !TPathForms::IsShadowCopy(pLinkPath) || !StartsWithDriveLetter(pTarget))
        return pTarget;
    // The root is the device name after \\?\GLOBALROOT\Device\.
    constexpr size_t cDevicePrefix = std::wstring_view(L"\\\\?\\GLOBALROOT\\Device\\").size();
    // For a link "\\?\GLOBALROOT\Device\Copy3\d\link" the search starts at 22, behind the prefix,
    // and the root becomes "\\?\GLOBALROOT\Device\Copy3". The target "C:\d\f" then turns into that
    // root followed by "\d\f". If no further backslash follows, the whole path is the root.
    const size_t end = pLinkPath.find(L'\\', cDevicePrefix);
    const std::wstring root(pLinkPath.substr(0, end));
    // A target on another volume is not part of this shadow copy and has to keep its live path.
    // With no test installed the answer is no, and nothing is translated.
    if (!ContainsShadowCopy(root, pTarget))
        return pTarget;
    return TPath::IncludeTrailingPathDelimiter(root) + TPath::ExtractFullPathWithoutDrive(pTarget);
}

std::wstring GetDfsTarget(std::wstring_view pPath)
{
    // Only a network path can be a DFS link (a mapped drive's too); asking for a local one costs a round trip to
    // nobody.
    if (!IsNetworkPath(pPath) || RunsWithoutDfs())
        return {};
    BYTE* buffer = nullptr;
    // DFS is asked by network path, so the long-path prefix is taken off and a mapped drive is
    // replaced by its share.
    const std::wstring path = TPathForms::MappedDriveToUNC(TPath::RevertUnicodeAPICallPath(pPath));
    if (NetDfsGetInfo(const_cast<wchar_t*>(path.c_str()), nullptr, nullptr, 3, &buffer) != NERR_Success || !buffer)
        return {};
    std::wstring target;
    const auto* info = reinterpret_cast<const DFS_INFO_3*>(buffer);
    if (info->NumberOfStorages > 0 && info->Storage) {
        // A DFS link can have several storages; the first one listed is taken.
        const DFS_STORAGE_INFO& storage = info->Storage[0];
        const std::wstring server = storage.ServerName ? storage.ServerName : L"";
        // The server name is accepted with or without its leading backslashes: "srv" and "\\srv"
        // with the share "docs" both give "\\srv\docs".
        target = (server.starts_with(L"\\\\") ? L"" : L"\\\\") + server + L"\\" +
                 (storage.ShareName ? storage.ShareName : L"");
    }
    // The buffer was allocated by the network API and has to be given back through it, after the
    // names have been copied.
    NetApiBufferFree(buffer);
    return target;
}

IOwnerAccounts* SetOwnerAccounts(IOwnerAccounts* pAccounts) noexcept
{
    // Swaps in one step and returns the object installed before, or null, so that a caller can put
    // it back later.
    return gOwnerAccounts.exchange(pAccounts);
}

DWORD QueryFileOwnerName(std::wstring_view pPath, std::wstring& pOwnerName)
{
    pOwnerName.clear();
    std::vector<BYTE> owner;
    const DWORD result = QueryFileOwnerSid(pPath, owner);
    // The SID is tested, not the code: a ".sys" file in use still gets an owner name while 32 is
    // returned.
    if (!owner.empty())
        pOwnerName = OwnerAccounts().NameOfSid(owner.data(), pPath);
    return result;
}

std::wstring GetFileOwnerName(std::wstring_view pPath)
{
    std::wstring owner;
    const DWORD result = QueryFileOwnerName(pPath, owner);
    // With an error and no name, the system's error text takes the place of the name, so the
    // result suits display and not comparison. If the query worked but the SID has no known name,
    // the text is empty.
    if (owner.empty() && result != 0)
        return GetSystemErrorMessage(EOSError(result));
    return owner;
}

void SetFileOwnerName(std::wstring_view pPath, std::wstring_view pOwnerName)
{
    std::vector<BYTE> sid;
    // A failed look-up is stopped here, before its empty buffer could be used as a SID.
    if (const DWORD error = OwnerAccounts().SidOfName(pOwnerName, sid))
        throw EOSError(error, pOwnerName);
    SetFileOwnerSid(pPath, sid.data());
}

void SetFileOwnerSid(std::wstring_view pFilePath, PSID pSid)
{
    TFileSecurityDescriptor(pFilePath).SetOwner(pSid);
}

bool TakeOwnershipAndGrantFullAccess(std::wstring_view pFullPath)
{
    try {
        // Ownership comes first, because the owner may change the access list even when the list
        // itself grants nothing.
        std::vector<BYTE> sid = GetProcessUserSid();
        SetFileOwnerSid(pFullPath, sid.data());
        return TFileSecurityDescriptor::GrandFullAccessPermissions(pFullPath, sid.data());
    } catch (const EOSError&) {
        // An EOSError becomes false, so callers can use the function directly as the condition for
        // a retry.
        return false;
    }
}

PSID GetLocalSystemSid()
{
    // Converted once, by the thread-safe initialisation of a static, and kept until the program
    // ends. The SID belongs to this static, so callers must not free it.
    static const TLocalMemory sid = [] {
        PSID converted = nullptr;
        ConvertStringSidToSidW(L"S-1-5-18", &converted);
        return TLocalMemory(converted);
    }();
    return sid.Get();
}

std::wstring BackupFileName(std::wstring_view pFileName, int pIndex)
{
    const std::wstring extension = TPath::ExtractFileExt(pFileName);
    // The number goes before the extension, so the backup keeps its file type: "a.log" with index
    // 2 gives "a.bak2.log".
    return std::wstring(pFileName.substr(0, pFileName.size() - extension.size())) + L".bak" + std::to_wstring(pIndex) +
           extension;
}

DWORD RotateBackupFiles(std::wstring_view pFileName, int pMaxBackups)
{
    if (!FileExistsLong(pFileName))
        return ERROR_FILE_NOT_FOUND;
    if (pMaxBackups <= 0)
        return 0;
    // Numbers run from 0 to pMaxBackups - 1, and the highest is the oldest; it is deleted to make
    // room for the shift.
    DeleteFileLong(BackupFileName(pFileName, pMaxBackups - 1), true);
    int free = 1;
    // Finds the first gap, so that backups above it need not move.
    while (free < pMaxBackups && FileExistsLong(BackupFileName(pFileName, free)))
        ++free;
    // Runs from high to low, so that each target is free when its turn comes. With bak0 to bak2
    // and pMaxBackups 3, bak2 has just been deleted and free is 2: bak1 becomes bak2, then bak0
    // becomes bak1. The results are not checked, as on the first run there is no bak0 to move.
    if (pMaxBackups > 1)
        for (int index = std::min(free, pMaxBackups - 1); index >= 1; --index)
            MoveFileCreatingFolder(BackupFileName(pFileName, index - 1), BackupFileName(pFileName, index));
    // The file is copied, not moved, so it stays in use under its own name. The copy refuses an
    // existing target: a bak0 that could not be shifted is kept, and the error is returned.
    return CopyFileLong(pFileName, BackupFileName(pFileName, 0), true);
}

} // namespace zub
