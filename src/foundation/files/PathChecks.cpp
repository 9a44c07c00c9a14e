#include "foundation/files/PathChecks.h"

#include "foundation/core/OsFlags.h"
#include "foundation/files/SpecialFolders.h"
#include "foundation/text/Path.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/TextCase.h"

#include <shlobj.h>

namespace zub {

namespace {

constexpr std::wstring_view cEmptyForcePath = L"ZubForceDirectories() cannot be called with an empty path.";

/// Replaces every occurrence of pName, found ignoring ASCII case.
std::wstring ReplaceText(std::wstring pText, std::wstring_view pName, std::wstring_view pValue)
{
    for (size_t at = FindText(pText, pName); at != std::wstring::npos; at = FindText(pText, pName, at + pValue.size()))
        pText.replace(at, pName.size(), pValue);
    return pText;
}

TDriveReconnector& DriveReconnector()
{
    static TDriveReconnector reconnector;
    return reconnector;
}

std::wstring TwoDigits(int pValue)
{
    return {static_cast<wchar_t>(L'0' + pValue / 10), static_cast<wchar_t>(L'0' + pValue % 10)};
}

} // namespace

std::wstring ExpandPathPlaceholders(std::wstring_view pValue)
{
    std::wstring result(pValue);
    if (!result.empty()) {
        const DWORD size = ExpandEnvironmentStringsW(result.c_str(), nullptr, 0);
        if (size > 0) {
            std::wstring expanded(size, L'\0');
            const DWORD written = ExpandEnvironmentStringsW(result.c_str(), expanded.data(), size);
            if (written > 0 && written <= size) {
                expanded.resize(written - 1);
                result = std::move(expanded);
            }
        }
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::wstring date = std::to_wstring(now.wYear) + L"-" + TwoDigits(now.wMonth) + L"-" + TwoDigits(now.wDay);
    const std::wstring time = TwoDigits(now.wHour) + L"-" + TwoDigits(now.wMinute) + L"-" + TwoDigits(now.wSecond);
    result = ReplaceText(std::move(result), L"%DATE%", date);
    result = ReplaceText(std::move(result), L"%TIME%", time);
    if (FindText(result, L"%MYDOCUMENTS%") != std::wstring::npos)
        result = ReplaceText(std::move(result), L"%MYDOCUMENTS%",
                             TPath::ExcludeTrailingPathDelimiter(TProgramFolders::GetDocumentsFolder()));
    return result;
}

bool PathExists(std::wstring_view pPath)
{
    if (IsDriveOrShareRoot(pPath))
        return IsDriveAccessible(pPath);
    if (pPath.empty())
        return false;
    const TCriticalErrorsOff errorsOff;
    const std::wstring path = TPath::GetUnicodeAPICallPath(TPath::ExcludeTrailingPathDelimiter(pPath));
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(path.c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    FindClose(find);
    return true;
}

bool IsDriveAccessible(std::wstring_view pPath)
{
    if (IsUncServer(pPath))
        return true;
    const TCriticalErrorsOff errorsOff;
    const std::wstring root = TPath::IncludeTrailingPathDelimiter(TPath::ExtractDrivePart(pPath));
    if (root.empty())
        return false;
    ULARGE_INTEGER available{}, total{}, free{};
    if (GetDiskFreeSpaceExW(root.c_str(), &available, &total, &free))
        return true;
    const DWORD error = GetLastError();
    // An elevated administrator does not see the drives the user mapped: the shell may connect them again.
    const bool mayReconnect = error == ERROR_LOGON_FAILURE || (IsWin7OrHigher() && IsUserAnAdmin() &&
                                                               StartsWithDriveLetter(pPath) && IsNetworkPath(pPath));
    if (!mayReconnect)
        return false;
    if (const TDriveReconnector& reconnect = DriveReconnector())
        if (const std::optional<bool> answer = reconnect(pPath))
            return *answer;
    return error == ERROR_LOGON_FAILURE;
}

void SetDriveReconnector(TDriveReconnector pReconnector)
{
    DriveReconnector() = std::move(pReconnector);
}

std::wstring GetWindowsDirectoryPath()
{
    wchar_t buffer[MAX_PATH]{};
    if (const UINT length = GetSystemWindowsDirectoryW(buffer, MAX_PATH); length > 0 && length < MAX_PATH)
        return buffer;
    if (const UINT length = GetWindowsDirectoryW(buffer, MAX_PATH); length > 0 && length < MAX_PATH)
        return buffer;
    return L"C:\\Windows";
}

bool ZubForceDirectories(std::wstring_view pPath)
{
    if (pPath.empty())
        throw EInvalidOperation(std::wstring(cEmptyForcePath));
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPath);
    // Only a drive is taken as given; any other short path ("a", "\x") is created like a longer one.
    if (path.size() == 2 && path[1] == L':' && AsciiUpper(path[0]) >= L'A' && AsciiUpper(path[0]) <= L'Z')
        return true;
    if (path.empty())
        return false;
    const DWORD attributes = GetFileAttributesW(TPath::GetUnicodeAPICallPath(path).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return true;
    const std::wstring parent = TPath::ExtractDirectory(path);
    if (SameText(parent, path))
        return true;
    if (!parent.empty() && !IsUncServer(parent) && !ZubForceDirectories(parent))
        return false;
    if (CreateDirectoryW(TPath::GetUnicodeAPICallPath(path).c_str(), nullptr))
        return true;
    // Another thread may have made the folder in the meantime; a file of that name is no folder.
    const DWORD now = GetFileAttributesW(TPath::GetUnicodeAPICallPath(path).c_str());
    return now != INVALID_FILE_ATTRIBUTES && (now & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t GetFindDataFileSize(const WIN32_FIND_DATAW& pFindData) noexcept
{
    return (static_cast<int64_t>(pFindData.nFileSizeHigh) << 32) + pFindData.nFileSizeLow;
}

int64_t GetFileSizeOfPath(std::wstring_view pPath)
{
    const TCriticalErrorsOff errorsOff;
    WIN32_FIND_DATAW data{};
    const HANDLE find = FindFirstFileW(TPath::GetUnicodeAPICallPath(pPath).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return -1;
    FindClose(find);
    return GetFindDataFileSize(data);
}

bool GetDiskSpace(std::wstring_view pPath, int64_t& pTotalBytes, int64_t& pFreeBytes)
{
    const TCriticalErrorsOff errorsOff;
    ULARGE_INTEGER available{}, total{}, free{};
    if (!GetDiskFreeSpaceExW(TPath::IncludeTrailingPathDelimiter(pPath).c_str(), &available, &total, &free)) {
        pTotalBytes = pFreeBytes = -1;
        return false;
    }
    pTotalBytes = static_cast<int64_t>(total.QuadPart);
    pFreeBytes = static_cast<int64_t>(available.QuadPart);
    SetLastError(0);
    return true;
}

std::wstring GetShortcutTarget(std::wstring_view pLinkFile)
{
    // This 64-bit program never runs under WOW64, so the target needs no correction of the program folder.
    const TCriticalErrorsOff errorsOff;
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.PutVoid())))
        return {};
    const TComPtr<IPersistFile> file = link.TryAs<IPersistFile>();
    const std::wstring linkFile(pLinkFile);
    if (!file || file->Load(linkFile.c_str(), 0) != S_OK)
        return {};
    std::wstring target(32767, L'\0');
    if (link->GetPath(target.data(), static_cast<int>(target.size()), nullptr, SLGP_UNCPRIORITY) != S_OK)
        return {};
    target.resize(wcslen(target.c_str()));
    return target;
}

} // namespace zub
