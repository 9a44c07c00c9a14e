// Copying and moving single files so that owner, access list and times survive; links left where a moved file was;
// hard links, symbolic links and shell shortcuts; the target of a link, junction or DFS link; file owners by account
// name and taking ownership past an access-denied error; numbered backups of a file before it is rewritten.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// Account names of file owners. The default asks the system at every call and answers the bare account name ('' when
/// it has none); start-up installs the program's day-long account cache. Any thread.
class IOwnerAccounts {
public:
    virtual ~IOwnerAccounts() = default;
    /// The account name of pSid, asked of the computer that holds pFilePath.
    virtual std::wstring NameOfSid(PSID pSid, std::wstring_view pFilePath) = 0;
    /// The SID of an account name; 0 or the system's error code.
    virtual DWORD SidOfName(std::wstring_view pAccountName, std::vector<BYTE>& pSid) = 0;
};
/// Returns the previous one; nullptr restores the default.
IOwnerAccounts* SetOwnerAccounts(IOwnerAccounts* pAccounts) noexcept;

/// Stored as its ordinal; ltAuto tries the first three in turn, ltNone means no link.
enum class TLinkType { ltHardLink, ltSymbolicLink, ltShortCut, ltAuto, ltNone };

/// A Windows error code; 80 when pFailIfExists meets an existing target (then nothing of the target changes). Owners
/// are kept by SID, so an account whose name does not resolve back keeps its files too.
DWORD CopyFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, bool pFailIfExists,
                   bool pPreservePermissions = false, bool pPreserveFileTimes = false);
/// Moves a file and raises EOSError when that fails. With a link type other than ltNone a link (or, failing that, a
/// note file pFromFile + ".txt") stays at the old place. A failure after the move itself has still moved the file.
void MoveFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, DWORD pMoveFlags, bool pPreserveCreationTime,
                  bool pPreservePermissions, TLinkType pLinkType, bool pDeleteEmptyFolders, int& pRemovedFolders,
                  bool pCreateDestination, bool pForce);
/// Moves a file, creating the target's folder; a Windows error code.
DWORD MoveFileCreatingFolder(std::wstring_view pFromFile, std::wstring_view pToFile);

/// 0 or an error code (an HRESULT for a shortcut). EUnknownEnumException for ltNone.
DWORD CreateFileLink(std::wstring_view pLinkPath, std::wstring_view pTargetPath, TLinkType pLinkType,
                     bool pCopyFileTimes);
DWORD CreateHardLinkLong(std::wstring_view pLinkPath, std::wstring_view pTargetPath);
/// 1 (invalid function) when the system cannot make symbolic links, also when it claims success and made none.
DWORD CreateSymbolicLinkLong(std::wstring_view pLinkPath, std::wstring_view pTargetPath, DWORD pFlags);
/// Writes a ".lnk" file (the extension is added when missing); the HRESULT, also set as last error on failure.
HRESULT CreateShortcutFile(std::wstring_view pLinkFile, std::wstring_view pTarget, std::wstring_view pArguments,
                           int pShowCommand, std::wstring_view pDescription, std::wstring_view pIconLocation);

/// The target of a symbolic link or junction, else of a DFS link, else with pResolveShortcuts of a shortcut file;
/// '' when there is none. Never raises for a path that cannot be read.
std::wstring GetReparsePointTarget(std::wstring_view pPath, bool pResolveShortcuts);
/// The target of a link that lies inside a shadow copy, moved into that copy when the copy is one of the target's
/// volume (C:\Data\x becomes \\?\GLOBALROOT\Device\HarddiskVolumeShadowCopy3\Data\x); otherwise unchanged.
std::wstring ShadowCopyLinkTarget(std::wstring_view pLinkPath, std::wstring pTarget);
/// "\\server\share" of the first storage of a DFS link; '' when there is none.
std::wstring GetDfsTarget(std::wstring_view pPath);

/// A Windows error code; pOwnerName comes from the installed owner accounts. 32 with the LocalSystem account for a
/// ".sys" file in use.
DWORD QueryFileOwnerName(std::wstring_view pPath, std::wstring& pOwnerName);
/// The owner's name, or the system's text for the error when it cannot be read.
std::wstring GetFileOwnerName(std::wstring_view pPath);
/// Both raise EOSError on failure; the name's SID comes from the installed owner accounts.
void SetFileOwnerName(std::wstring_view pPath, std::wstring_view pOwnerName);
void SetFileOwnerSid(std::wstring_view pFilePath, PSID pSid);
/// Makes the process's user the owner and grants it full access; whether the grant succeeded.
bool TakeOwnershipAndGrantFullAccess(std::wstring_view pFullPath);
/// "S-1-5-18", made once and kept for the life of the process.
PSID GetLocalSystemSid();

/// The name of backup pIndex: the path without extension, ".bak<index>", the extension.
std::wstring BackupFileName(std::wstring_view pFileName, int pIndex);
/// Keeps at most pMaxBackups numbered backups, the newest (a copy of the file) as index 0; a Windows error code,
/// 2 for a missing file.
DWORD RotateBackupFiles(std::wstring_view pFileName, int pMaxBackups);

} // namespace zub
