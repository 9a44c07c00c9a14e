#include "foundation/files/Files.h"

#include "foundation/text/Path.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

std::wstring Long(std::wstring_view pPath)
{
    return TPath::GetUnicodeAPICallPath(pPath, false);
}

DWORD Attributes(std::wstring_view pPath)
{
    return GetFileAttributesW(Long(pPath).c_str());
}

std::string Encode(std::wstring_view pText, TTextFileEncoding pEncoding)
{
    switch (pEncoding) {
    case TTextFileEncoding::Utf8:
        return ToUtf8(pText);
    case TTextFileEncoding::Ansi:
        return ToAnsi(pText);
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
        std::string bytes;
        bytes.reserve(pText.size() * 2);
        for (wchar_t c : pText) {
            const char low = static_cast<char>(c & 0xFF), high = static_cast<char>(c >> 8);
            if (pEncoding == TTextFileEncoding::Utf16LE)
                bytes += low, bytes += high;
            else
                bytes += high, bytes += low;
        }
        return bytes;
    }
    }
    return {};
}

std::string_view ByteOrderMark(TTextFileEncoding pEncoding)
{
    switch (pEncoding) {
    case TTextFileEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TTextFileEncoding::Utf16LE:
        return "\xFF\xFE";
    case TTextFileEncoding::Utf16BE:
        return "\xFE\xFF";
    case TTextFileEncoding::Ansi:
        break;
    }
    return {};
}

TTextFileEncoding DetectEncoding(std::string_view pFirstBytes)
{
    if (pFirstBytes.starts_with("\xEF\xBB\xBF"))
        return TTextFileEncoding::Utf8;
    if (pFirstBytes.starts_with("\xFF\xFE"))
        return TTextFileEncoding::Utf16LE;
    if (pFirstBytes.starts_with("\xFE\xFF"))
        return TTextFileEncoding::Utf16BE;
    return TTextFileEncoding::Ansi;
}

DWORD WriteAll(HANDLE pFile, std::string_view pBytes)
{
    while (!pBytes.empty()) {
        DWORD written = 0;
        const auto chunk = static_cast<DWORD>(std::min<size_t>(pBytes.size(), 1u << 30));
        if (!WriteFile(pFile, pBytes.data(), chunk, &written, nullptr))
            return GetLastError();
        if (written == 0)
            return ERROR_WRITE_FAULT;
        pBytes.remove_prefix(written);
    }
    return 0;
}

} // namespace

bool FileExistsLong(std::wstring_view pPath)
{
    const DWORD attributes = Attributes(pPath);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool LongPathDirectoryExists(std::wstring_view pPath)
{
    const DWORD attributes = Attributes(pPath);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

int64_t GetFileSizeLong(std::wstring_view pPathToObject, bool pRaiseErrors)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Long(pPathToObject).c_str(), GetFileExInfoStandard, &data)) {
        if (pRaiseErrors)
            EOSError::RaiseLast(pPathToObject);
        return 0;
    }
    return static_cast<int64_t>(uint64_t(data.nFileSizeHigh) << 32 | data.nFileSizeLow);
}

std::optional<FILETIME> GetFileLastWriteTime(std::wstring_view pPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(Long(pPath).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    return data.ftLastWriteTime;
}

bool ScheduleDeleteAtRestart(std::wstring_view pPath)
{
    return MoveFileExW(Long(pPath).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

DWORD DeleteFileLong(std::wstring_view pPath, bool pForce)
{
    const std::wstring path = Long(pPath);
    DWORD result = DeleteFileW(path.c_str()) ? 0 : GetLastError();
    if (result == ERROR_FILE_NOT_FOUND || result == 0 || !pForce)
        return result;
    if (result == ERROR_ACCESS_DENIED) {
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) &&
            SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
            result = DeleteFileW(path.c_str()) ? 0 : GetLastError();
    }
    // Only a file that exists is scheduled: a later file of that name must not vanish at the restart.
    if (result != 0 && FileExistsLong(pPath) && ScheduleDeleteAtRestart(pPath))
        result = cErrorSuccessRebootRequired;
    return result;
}

DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend,
                    std::optional<TTextFileEncoding> pEncoding)
{
    if (pAppend && pText.empty())
        return 0;
    const std::wstring folder = TPath::ExtractDirectory(pFileName);
    if (!folder.empty() && !ForceDirectoriesLong(folder))
        return ERROR_PATH_NOT_FOUND;
    const std::wstring path = Long(pFileName);
    const bool append = pAppend && FileExistsLong(pFileName);
    TFileHandle file(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                 append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return GetLastError();
    LARGE_INTEGER size{};
    GetFileSizeEx(file.Get(), &size);
    std::optional<TTextFileEncoding> encoding = pEncoding;
    if (!encoding && append && size.QuadPart > 0) {
        char first[4]{};
        DWORD read = 0;
        ReadFile(file.Get(), first, sizeof first, &read, nullptr);
        encoding = DetectEncoding(std::string_view(first, read));
    }
    if (!encoding && size.QuadPart == 0)
        encoding = TTextFileEncoding::Utf8;
    if (append) {
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(file.Get(), zero, nullptr, FILE_END))
            return GetLastError();
    }
    std::string bytes;
    if (size.QuadPart == 0 || !append)
        bytes = ByteOrderMark(*encoding);
    bytes += Encode(pText, encoding.value_or(TTextFileEncoding::Ansi));
    return WriteAll(file.Get(), bytes);
}

std::wstring ReadTextFile(std::wstring_view pFileName)
{
    TFileHandle file(CreateFileW(Long(pFileName).c_str(), GENERIC_READ,
                                 FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        EOSError::RaiseLast(pFileName);
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    const TTextFileEncoding encoding = DetectEncoding(bytes);
    std::string_view body(bytes);
    body.remove_prefix(ByteOrderMark(encoding).size());
    switch (encoding) {
    case TTextFileEncoding::Utf8:
        return FromUtf8(body);
    case TTextFileEncoding::Ansi:
        return FromAnsi(body);
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
        std::wstring text;
        for (size_t index = 0; index + 1 < body.size(); index += 2) {
            const auto first = static_cast<unsigned char>(body[index]),
                       second = static_cast<unsigned char>(body[index + 1]);
            text += static_cast<wchar_t>(encoding == TTextFileEncoding::Utf16LE ? first | second << 8
                                                                                : second | first << 8);
        }
        return text;
    }
    }
    return {};
}

DWORD CopyFileLong(std::wstring_view pFromFile, std::wstring_view pToFile, bool pFailIfExists)
{
    return CopyFileW(Long(pFromFile).c_str(), Long(pToFile).c_str(), pFailIfExists) ? 0 : GetLastError();
}

DWORD MoveFileCreatingFolder(std::wstring_view pFromFile, std::wstring_view pToFile)
{
    const std::wstring folder = TPath::ExtractDirectory(pToFile);
    if (!folder.empty() && !ForceDirectoriesLong(folder))
        return ERROR_PATH_NOT_FOUND;
    return MoveFileExW(Long(pFromFile).c_str(), Long(pToFile).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED)
               ? 0
               : GetLastError();
}

std::wstring BackupFileName(std::wstring_view pFileName, int pIndex)
{
    const std::wstring extension = TPath::ExtractFileExt(pFileName);
    return std::wstring(pFileName.substr(0, pFileName.size() - extension.size())) + L".bak" + std::to_wstring(pIndex) +
           extension;
}

DWORD RotateBackupFiles(std::wstring_view pFileName, int pMaxBackups)
{
    if (!FileExistsLong(pFileName))
        return ERROR_FILE_NOT_FOUND;
    if (pMaxBackups <= 0)
        return 0;
    DeleteFileLong(BackupFileName(pFileName, pMaxBackups - 1), true);
    int free = 1;
    while (free < pMaxBackups && FileExistsLong(BackupFileName(pFileName, free)))
        ++free;
    if (pMaxBackups > 1)
        for (int index = std::min(free, pMaxBackups - 1); index >= 1; --index)
            MoveFileCreatingFolder(BackupFileName(pFileName, index - 1), BackupFileName(pFileName, index));
    return CopyFileLong(pFileName, BackupFileName(pFileName, 0), true);
}

bool ForceDirectoriesLong(std::wstring_view pPath)
{
    const std::wstring path = TPath::ExcludeTrailingPathDelimiter(pPath);
    if (path.empty())
        return false;
    if (LongPathDirectoryExists(path) || (path.size() == 2 && path[1] == L':'))
        return true;
    const std::wstring parent = TPath::ExtractDirectory(path);
    if (!parent.empty() && parent != path && !ForceDirectoriesLong(parent))
        return false;
    // Another thread may have made it meanwhile: what counts is that it exists as a folder.
    return CreateDirectoryW(Long(path).c_str(), nullptr) || LongPathDirectoryExists(path);
}

DWORD DeleteDirectoryTree(std::wstring_view pPath, bool pForce)
{
    if (pPath.empty())
        return ERROR_PATH_NOT_FOUND;
    const std::wstring folder = TPath::ExcludeTrailingPathDelimiter(pPath);
    const DWORD attributes = Attributes(folder);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError();
    // A link to a folder is removed as a link; its target's contents stay.
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return RemoveDirectoryW(Long(folder).c_str()) ? 0 : GetLastError();
    DWORD result = 0;
    WIN32_FIND_DATAW data{};
    TFindHandle find(FindFirstFileW(Long(folder + L"\\*").c_str(), &data));
    if (!find)
        return GetLastError();
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..")
            continue;
        const std::wstring child = folder + L"\\" + name;
        DWORD code = 0;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            code = DeleteDirectoryTree(child, pForce);
        else {
            code = DeleteFileLong(child, pForce);
            if (code == cErrorSuccessRebootRequired)
                code = 0;
        }
        if (result == 0)
            result = code;
    } while (FindNextFileW(find.Get(), &data));
    find.Reset();
    if (!RemoveDirectoryW(Long(folder).c_str()) && result == 0)
        result = GetLastError();
    return result;
}

} // namespace zub
