// The file routines on long-path names: existence, opening, information, NTFS references and link counts, named
// streams, deletion (also at restart), attributes, compression, times and plain text files. Each hands its path to
// the system in the long-path form, so paths longer than 247 characters work. Copying, links, owners and backups are
// in FileLinks.h, folders in Directories.h; this header brings both along.
#pragma once

#include "foundation/files/Directories.h"
#include "foundation/files/FileLinks.h"
#include "platform/runtime/Handle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// The encoding of a text file, known from its byte-order mark.
enum class TTextFileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// 3010: deleted at the next restart; counts as success like 0 (as does 3011).
constexpr DWORD cErrorSuccessRebootRequired = ERROR_SUCCESS_REBOOT_REQUIRED;
constexpr DWORD cErrorSuccessRestartRequired = ERROR_SUCCESS_RESTART_REQUIRED;
/// The fixed reference of every NTFS root folder: record 5, sequence 5.
constexpr int64_t cRootFolderReference = 0x0005000000000005;

/// 0, 3010 or 3011.
constexpr bool IsDeletionSuccess(DWORD pCode) noexcept
{
    return pCode == 0 || pCode == cErrorSuccessRebootRequired || pCode == cErrorSuccessRestartRequired;
}

/// The system's by-handle file information, field for field.
struct TZUBByHandleFileInformation {
    DWORD dwFileAttributes = 0;
    FILETIME ftCreationTime{};
    FILETIME ftLastAccessTime{};
    FILETIME ftLastWriteTime{};
    DWORD dwVolumeSerialNumber = 0;
    DWORD nFileSizeHigh = 0;
    DWORD nFileSizeLow = 0;
    DWORD nNumberOfLinks = 0;
    DWORD nFileIndexHigh = 0;
    DWORD nFileIndexLow = 0;

    DWORD FileAttributes() const noexcept { return dwFileAttributes; }
    FILETIME CreationTime() const noexcept { return ftCreationTime; }
    FILETIME LastAccessTime() const noexcept { return ftLastAccessTime; }
    FILETIME LastWriteTime() const noexcept { return ftLastWriteTime; }
    DWORD VolumeSerialNumber() const noexcept { return dwVolumeSerialNumber; }
    DWORD FileSizeHigh() const noexcept { return nFileSizeHigh; }
    DWORD FileSizeLow() const noexcept { return nFileSizeLow; }
    DWORD NumberOfLinks() const noexcept { return nNumberOfLinks; }
    DWORD FileIndexHigh() const noexcept { return nFileIndexHigh; }
    DWORD FileIndexLow() const noexcept { return nFileIndexLow; }
    int64_t GetFileSize() const noexcept { return static_cast<int64_t>(uint64_t(nFileSizeHigh) << 32 | nFileSizeLow); }
    /// The size as the shell's short byte-size text ("1.50 KB").
    std::wstring GetFileSizeAsString() const;
    /// The NTFS file reference: record number in the low 48 bits, sequence number above.
    int64_t GetFileIndex() const noexcept
    {
        return static_cast<int64_t>(uint64_t(nFileIndexHigh) << 32 | nFileIndexLow);
    }
    void GetFileIndex(int64_t& pFileIndex) const noexcept { pFileIndex = GetFileIndex(); }
};
static_assert(sizeof(TZUBByHandleFileInformation) == sizeof(BY_HANDLE_FILE_INFORMATION));

/// Which time of a file: the values are the bit numbers of SetObjectFileTimes' set.
enum class TFileTimeKind { LastAccess = 0, LastWrite = 1, Creation = 2 };
constexpr unsigned cTimeLastAccess = 1u << 0, cTimeLastWrite = 1u << 1, cTimeCreation = 1u << 2;

// Opening and testing.

/// A file, not a folder; links followed.
bool FileExistsLong(std::wstring_view pPath);
/// FindFirstFileW on the long-path form; the last error after the call is kept for the caller.
HANDLE FindFirstFileLong(std::wstring_view pPath, WIN32_FIND_DATAW& pFindData);
/// CreateFileW on the long-path form: the last error after the call, and the handle in pHandle.
DWORD CreateFileLong(std::wstring_view pPath, DWORD pDesiredAccess, DWORD pShareMode,
                     SECURITY_ATTRIBUTES* pSecurityAttributes, DWORD pCreationDisposition, DWORD pFlagsAndAttributes,
                     HANDLE pTemplateFile, TFileHandle& pHandle);
/// The same, returning the handle (invalid when the open failed; the last error tells why).
TFileHandle CreateFileLong(std::wstring_view pPath, DWORD pDesiredAccess, DWORD pShareMode,
                           SECURITY_ATTRIBUTES* pSecurityAttributes, DWORD pCreationDisposition,
                           DWORD pFlagsAndAttributes, HANDLE pTemplateFile = nullptr);
/// The path's own find data carries the reparse-point attribute; false when nothing is found.
bool IsReparsePoint(std::wstring_view pPath);
/// An existing file of 0 bytes; pResultIfMissing when there is no such file.
bool IsEmptyFile(std::wstring_view pPath, bool pResultIfMissing);
bool IsExcelFileName(std::wstring_view pPath);
bool IsHtmlFileName(std::wstring_view pPath);
bool IsOfficeOpenXmlFileName(std::wstring_view pPath);
/// The error of opening the path for deletion with no sharing: 0 when no other process holds it open, 32 when one
/// does.
DWORD TryOpenFileExclusive(std::wstring_view pPath);

// Information.

/// Reads the item itself (a link is not followed); false on failure, or EOSError when pRaiseErrors.
bool GetFileInformationLong(std::wstring_view pPath, TZUBByHandleFileInformation& pInfo, bool pRaiseErrors);
/// The size recorded in the object's find data; 0 when it cannot be read, unless pRaiseErrors (then EOSError).
int64_t GetFileSizeLong(std::wstring_view pPathToObject, bool pRaiseErrors = false);
/// The size on disk; when it cannot be read, the plain size with pFallbackToFileSize, else -1.
int64_t GetCompressedFileSizeLong(std::wstring_view pPath, bool pFallbackToFileSize);
/// One time of the object from its find data (UTC); false for an empty path or an unknown kind. EOSError for a
/// missing object.
bool GetObjectFileTime(std::wstring_view pPathToObject, FILETIME& pTime, int pKind);
/// The last-write time (UTC); empty when it cannot be read.
std::optional<FILETIME> GetFileLastWriteTime(std::wstring_view pPath);
/// Writes pTime as each time in pKinds (cTimeLastAccess, cTimeLastWrite, cTimeCreation). With pCreate the file and
/// its folder are created when missing. Whether SetFileTime succeeded; a failed open is false, or EOSError when
/// pRaiseErrors.
bool SetObjectFileTimes(std::wstring_view pFileName, FILETIME pTime, unsigned pKinds, bool pCreate, bool pRaiseErrors);
/// The NTFS file reference; cRootFolderReference for a drive or share root without touching the disk; -1 when it
/// cannot be read. An access-denied item is tried once more with the backup privilege.
int64_t GetFileReferenceNumber(std::wstring_view pPath, bool pRaiseErrors = false);
int64_t GetFileRecordNumber(std::wstring_view pPath, bool pRaiseErrors = false);
/// The low 48 bits; -1 stays -1.
constexpr int64_t FileReferenceToRecordNumber(int64_t pReference) noexcept
{
    return pReference == -1 ? -1 : pReference & 0x0000FFFFFFFFFFFF;
}
/// The number of names of the item; pDefault when it cannot be read.
int GetHardLinkCount(std::wstring_view pPath, int pDefault);
/// The total size of the item's named streams; 0 when it cannot be opened.
int64_t GetAlternateStreamsSize(std::wstring_view pPath);
/// Adds the named streams' sizes to pStreamsSize; the hard-link count (1 when it cannot be read or opened).
int GetAlternateStreamsSizeAndLinkCount(std::wstring_view pPath, int64_t& pStreamsSize, bool& pHasStreams);

// Changing.

/// A Windows error code: 0, 2 for a missing file, or with pForce 3010 when the deletion has to wait for a restart.
/// With pForce a read-only file loses the attribute first, then ownership is taken; only an existing file is
/// scheduled for the restart. With pDeleteEmptyFolders, the folders emptied by the deletion are removed upwards and
/// counted in pRemovedFolders.
DWORD DeleteFileLong(std::wstring_view pPath, bool pForce);
DWORD DeleteFileLong(std::wstring_view pPath, bool pForce, bool pDeleteEmptyFolders, int& pRemovedFolders);
/// Registers the path for deletion at the next restart (a delayed move to nothing).
bool ScheduleDeleteAtRestart(std::wstring_view pPath);
/// False when the attributes cannot be read or one of pAttributes is already set; else whether adding them worked.
bool AddFileAttributes(std::wstring_view pPath, DWORD pAttributes);
/// True when one of pAttributes was set and removing them worked.
bool RemoveFileAttributes(std::wstring_view pPath, DWORD pAttributes);
bool ClearReadOnlyAttribute(std::wstring_view pPath);
/// Compresses (default format) or uncompresses a file or folder; a Windows error code.
DWORD SetFileCompression(std::wstring_view pPath, bool pUncompress);
/// SetFileCompression, lifting a read-only attribute for the time of the call; on success the compressed bit of
/// pAttributes follows.
DWORD ChangeFileCompression(std::wstring_view pPath, bool pUncompress, DWORD& pAttributes);
/// Marks a ".lnk" shortcut to run as administrator; every failure is ignored.
void SetShortcutRunAsAdmin(std::wstring_view pFileName);

/// Writes or appends pText; returns a Windows error code, also for a failed or short write. The folder is created
/// when missing. With std::nullopt for pEncoding a new or overwritten file gets UTF-8 with its byte-order mark, and
/// a non-empty file that is appended to keeps the encoding of its byte-order mark (ANSI without one). An empty
/// append does nothing.
DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend,
                    std::optional<TTextFileEncoding> pEncoding);
/// Always UTF-8, also when appended to a file in another encoding; to keep a file's own encoding, pass std::nullopt.
DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend);
/// Reads a text file, decoded by pEncoding or its byte-order mark (ANSI without one), skips pSkipLines lines and
/// keeps pMaxLines of the rest (-1: all), joined with CR LF. With pKeepLastAccessTime the last-access time is put
/// back. EOSError when the file cannot be opened.
std::wstring ReadTextFile(std::wstring_view pFileName, std::optional<TTextFileEncoding> pEncoding,
                          bool pKeepLastAccessTime = false, int pMaxLines = -1, int pSkipLines = 0);
std::wstring ReadTextFile(std::wstring_view pFileName, bool pKeepLastAccessTime = false, int pMaxLines = -1,
                          int pSkipLines = 0);

} // namespace zub
