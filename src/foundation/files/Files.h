// The file and folder routines on long-path names: existence, size, deletion (also at restart), text files,
// copying, numbered backups and whole trees. Each hands its path to the system in the long-path form.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// The encoding of a text file, known from its byte-order mark.
enum class TTextFileEncoding { Ansi, Utf8, Utf16LE, Utf16BE };

/// 3010: deleted at the next restart; counts as success like 0.
constexpr DWORD cErrorSuccessRebootRequired = ERROR_SUCCESS_REBOOT_REQUIRED;

/// A file, not a folder; links followed.
bool FileExistsLong(std::wstring_view pPath);
bool LongPathDirectoryExists(std::wstring_view pPath);
/// The size in bytes; 0 when it cannot be read, unless pRaiseErrors (then EOSError).
int64_t GetFileSizeLong(std::wstring_view pPathToObject, bool pRaiseErrors = false);
/// The last-write time (UTC); empty when it cannot be read.
std::optional<FILETIME> GetFileLastWriteTime(std::wstring_view pPath);

/// A Windows error code: 0, 2 for a missing file, or with pForce 3010 when the deletion had to wait for a restart.
/// With pForce a read-only file loses the attribute first; only an existing file is scheduled.
DWORD DeleteFileLong(std::wstring_view pPath, bool pForce);
/// Registers the path for deletion at the next restart (a delayed move to nothing).
bool ScheduleDeleteAtRestart(std::wstring_view pPath);

/// Writes or appends pText; returns a Windows error code. Without pEncoding, a new or overwritten file gets UTF-8
/// with its byte-order mark and an existing file that is appended to keeps the encoding of its byte-order mark
/// (ANSI without one). An empty append does nothing.
DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend,
                    std::optional<TTextFileEncoding> pEncoding = std::nullopt);
/// Reads a whole text file, decoded by its byte-order mark (ANSI without one); EOSError when it cannot be opened.
std::wstring ReadTextFile(std::wstring_view pFileName);

DWORD CopyFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, bool pFailIfExists);
/// Moves a file, creating the target's folder; returns a Windows error code.
DWORD MoveFileCreatingFolder(std::wstring_view pFromFile, std::wstring_view pToFile);
/// The name of backup pIndex: the file's name without extension, ".bak<index>", the extension.
std::wstring BackupFileName(std::wstring_view pFileName, int pIndex);
/// Keeps at most pMaxBackups numbered backups, the newest (a copy of the file) as index 0. 2 for a missing file.
DWORD RotateBackupFiles(std::wstring_view pFileName, int pMaxBackups);

/// Creates the folder with all its parents; true when it exists afterwards (also when another thread made it).
bool ForceDirectoriesLong(std::wstring_view pPath);
/// Deletes a folder with all its contents; links to folders are removed as links, never entered. A Windows error
/// code: the first failure, or 0. An empty path deletes nothing and gives 3.
DWORD DeleteDirectoryTree(std::wstring_view pPath, bool pForce);

} // namespace zub
