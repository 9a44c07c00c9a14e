// Questions about paths that ask the file system: whether a path exists or its drive answers, folder chains, the
// target of a shortcut, sizes and free space, and the placeholders a user may write in a path.
#pragma once

#include "platform/runtime/Exception.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// An operation called in a state or with a value that it cannot work with.
class EInvalidOperation : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidOperation)
    using EException::EException;
};

/// Environment variables, %DATE% (yyyy-mm-dd), %TIME% (hh-nn-ss) and %MYDOCUMENTS% expanded; names in any case.
std::wstring ExpandPathPlaceholders(std::wstring_view pValue);
/// A drive or share root answers, anything else is found; critical-error boxes stay off.
bool PathExists(std::wstring_view pPath);
/// A bare server counts as accessible; otherwise the drive reports its free space. A drive that asks for credentials
/// (or an elevated administrator's mapped drive, which the elevated session lacks) is reconnected where the
/// reconnector can, else counts only while the system reports a logon failure.
bool IsDriveAccessible(std::wstring_view pPath);
/// Lets the shell ask for credentials or reconnect the drive of pPath and tells whether it answers then; nullopt
/// where it cannot ask (off the main thread, no form of the program active). Installed at start-up.
using TDriveReconnector = std::function<std::optional<bool>(std::wstring_view pPath)>;
void SetDriveReconnector(TDriveReconnector pReconnector);
/// The system's Windows folder; "C:\Windows" when it cannot be asked.
std::wstring GetWindowsDirectoryPath();
/// Creates a folder with its missing parents; True when it exists afterwards as a folder (a file of that name, or in
/// the chain, gives False). Raises EInvalidOperation for ''.
/// A drive ("C:") counts as existing without a look.
bool ZubForceDirectories(std::wstring_view pPath);
int64_t GetFindDataFileSize(const WIN32_FIND_DATAW& pFindData) noexcept;
/// -1 when the path is not found.
int64_t GetFileSizeOfPath(std::wstring_view pPath);
/// Total and caller's free bytes; -1 and False when the drive does not answer.
bool GetDiskSpace(std::wstring_view pPath, int64_t& pTotalBytes, int64_t& pFreeBytes);
/// The target of a shortcut (.lnk) file; '' for anything else.
std::wstring GetShortcutTarget(std::wstring_view pLinkFile);

/// Critical-error boxes of the system off for one scope of the calling thread. Other threads and the process's own
/// mode stay as they are, and the thread's other mode bits are kept.
class TCriticalErrorsOff {
public:
    TCriticalErrorsOff() noexcept { SetThreadErrorMode(GetThreadErrorMode() | SEM_FAILCRITICALERRORS, &fPrevious); }
    ~TCriticalErrorsOff() { SetThreadErrorMode(fPrevious, nullptr); }
    TCriticalErrorsOff(const TCriticalErrorsOff&) = delete;
    TCriticalErrorsOff& operator=(const TCriticalErrorsOff&) = delete;

private:
    DWORD fPrevious = 0;
};

} // namespace zub
