#include "foundation/files/Files.h"

#include "foundation/core/System.h"
#include "foundation/files/FileHooks.h"
#include "foundation/files/FileServices.h"
#include "foundation/files/FindEnumerator.h"
#include "foundation/files/RootPaths.h"
#include "foundation/text/Path.h"
#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Utf.h"
#include "platform/runtime/WinApi.h"

#include <atomic>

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

bool HasExtension(std::wstring_view pPath, std::initializer_list<std::wstring_view> pExtensions)
{
    const std::wstring extension = TPath::ExtractFileExt(pPath);
    for (std::wstring_view candidate : pExtensions)
        if (CompareStringOrdinal(extension.data(), static_cast<int>(extension.size()), candidate.data(),
                                 static_cast<int>(candidate.size()), TRUE) == CSTR_EQUAL)
            return true;
    return false;
}

/// Opens the item itself, not a link's target, for reading its information; a folder opens too.
TFileHandle OpenItem(std::wstring_view pPath, DWORD pAccess)
{
    return CreateFileLong(pPath, pAccess, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                          FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
}

/// Backup reads need read access; an item that refuses it still opens without rights.
TFileHandle OpenItemForBackupRead(std::wstring_view pPath)
{
    TFileHandle handle = OpenItem(pPath, GENERIC_READ);
    if (!handle)
        handle = OpenItem(pPath, 0);
    return handle;
}

/// The header of one stream in a backup read: id, attributes, 64-bit size and the name's length in bytes.
constexpr DWORD cStreamHeaderSize = 20;

/// Whether the SMB client keeps no file-information cache, so that link counts of network files need a refresh.
/// Read once; both threads of a race compute the same value.
bool SmbFileInfoCacheSwitchedOff()
{
    static std::atomic<int> state{-1};
    int value = state.load(std::memory_order_acquire);
    if (value < 0) {
        DWORD lifetime = 0, size = sizeof lifetime;
        const bool present =
            RegGetValueW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Services\\LanmanWorkstation\\Parameters",
                         L"FileInfoCacheLifetime", RRF_RT_REG_DWORD, nullptr, &lifetime, &size) == ERROR_SUCCESS;
        value = present && lifetime == 0 ? 1 : 0;
        state.store(value, std::memory_order_release);
    }
    return value == 1;
}

/// Reads the first stream header and skips it, which makes the redirector fetch fresh information.
void RefreshThroughBackupRead(HANDLE pFile)
{
    void* context = nullptr;
    WIN32_STREAM_ID header{};
    DWORD read = 0;
    if (BackupRead(pFile, reinterpret_cast<BYTE*>(&header), cStreamHeaderSize, &read, FALSE, FALSE, &context)) {
        DWORD low = 0, high = 0;
        BackupSeek(pFile, header.Size.LowPart, static_cast<DWORD>(header.Size.HighPart), &low, &high, &context);
        BackupRead(pFile, reinterpret_cast<BYTE*>(&header), cStreamHeaderSize, &read, FALSE, FALSE, &context);
    }
    if (context)
        BackupRead(pFile, nullptr, 0, &read, TRUE, FALSE, &context);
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

std::wstring Decode(std::string_view pBytes, TTextFileEncoding pEncoding)
{
    switch (pEncoding) {
    case TTextFileEncoding::Utf8:
        return FromUtf8(pBytes);
    case TTextFileEncoding::Ansi:
        return FromAnsi(pBytes);
    case TTextFileEncoding::Utf16LE:
    case TTextFileEncoding::Utf16BE: {
        std::wstring text;
        text.reserve(pBytes.size() / 2);
        for (size_t index = 0; index + 1 < pBytes.size(); index += 2) {
            const auto first = static_cast<unsigned char>(pBytes[index]),
                       second = static_cast<unsigned char>(pBytes[index + 1]);
            text += static_cast<wchar_t>(pEncoding == TTextFileEncoding::Utf16LE ? first | second << 8
                                                                                 : second | first << 8);
        }
        return text;
    }
    }
    return {};
}

/// A failed or short write is an error, never success.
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

HANDLE FindFirstFileLong(std::wstring_view pPath, WIN32_FIND_DATAW& pFindData)
{
    const std::wstring path = Long(pPath);
    return FindFirstFileW(path.c_str(), &pFindData);
}

DWORD CreateFileLong(std::wstring_view pPath, DWORD pDesiredAccess, DWORD pShareMode,
                     SECURITY_ATTRIBUTES* pSecurityAttributes, DWORD pCreationDisposition, DWORD pFlagsAndAttributes,
                     HANDLE pTemplateFile, TFileHandle& pHandle)
{
    pHandle = CreateFileLong(pPath, pDesiredAccess, pShareMode, pSecurityAttributes, pCreationDisposition,
                             pFlagsAndAttributes, pTemplateFile);
    return pHandle ? 0 : GetLastError();
}

TFileHandle CreateFileLong(std::wstring_view pPath, DWORD pDesiredAccess, DWORD pShareMode,
                           SECURITY_ATTRIBUTES* pSecurityAttributes, DWORD pCreationDisposition,
                           DWORD pFlagsAndAttributes, HANDLE pTemplateFile)
{
    const std::wstring path = Long(pPath);
    return TFileHandle(CreateFileW(path.c_str(), pDesiredAccess, pShareMode, pSecurityAttributes, pCreationDisposition,
                                   pFlagsAndAttributes, pTemplateFile));
}

bool IsReparsePoint(std::wstring_view pPath)
{
    WIN32_FIND_DATAW data{};
    const TFindHandle find(FindFirstFileLong(TPath::ExcludeTrailingPathDelimiter(pPath), data));
    return find && (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsEmptyFile(std::wstring_view pPath, bool pResultIfMissing)
{
    if (!FileExistsLong(pPath))
        return pResultIfMissing;
    return GetFileSizeLong(pPath, false) == 0;
}

bool IsExcelFileName(std::wstring_view pPath)
{
    return HasExtension(pPath, {L".XLS", L".XLSX", L".XLSM"});
}

bool IsHtmlFileName(std::wstring_view pPath)
{
    return HasExtension(pPath, {L".HTM", L".HTML"});
}

bool IsOfficeOpenXmlFileName(std::wstring_view pPath)
{
    return HasExtension(
        pPath, {L".DOCX", L".DOTX", L".DOCM", L".XLSX", L".XLTX", L".XLSM", L".PPTX", L".vdx", L".vsx", L".vtx"});
}

DWORD TryOpenFileExclusive(std::wstring_view pPath)
{
    TFileHandle handle;
    return CreateFileLong(pPath, DELETE, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr, handle);
}

std::wstring TZUBByHandleFileInformation::GetFileSizeAsString() const
{
    wchar_t buffer[64] = {};
    if (!StrFormatByteSizeW(GetFileSize(), buffer, static_cast<UINT>(std::size(buffer))))
        return {};
    return buffer;
}

bool GetFileInformationLong(std::wstring_view pPath, TZUBByHandleFileInformation& pInfo, bool pRaiseErrors)
{
    const TFileHandle handle = OpenItem(pPath, 0);
    if (handle && GetFileInformationByHandle(handle.Get(), reinterpret_cast<BY_HANDLE_FILE_INFORMATION*>(&pInfo)))
        return true;
    if (pRaiseErrors)
        EOSError::RaiseLast(pPath);
    return false;
}

int64_t GetFileSizeLong(std::wstring_view pPathToObject, bool pRaiseErrors)
{
    try {
        return TFindEnumerator::CreateForObject(pPathToObject).GetSize();
    } catch (const EOSError&) {
        if (pRaiseErrors)
            throw;
    } catch (const EInvalidArgumentValue&) {
        if (pRaiseErrors)
            throw;
    }
    return 0;
}

int64_t GetCompressedFileSizeLong(std::wstring_view pPath, bool pFallbackToFileSize)
{
    DWORD high = 0;
    SetLastError(0);
    const DWORD low = GetCompressedFileSizeW(Long(pPath).c_str(), &high);
    // All ones in the low word is also a valid size; only the last error tells a failure.
    if (low == INVALID_FILE_SIZE && GetLastError() != 0)
        return pFallbackToFileSize ? GetFileSizeLong(pPath, false) : -1;
    return static_cast<int64_t>(uint64_t(high) << 32 | low);
}

bool GetObjectFileTime(std::wstring_view pPathToObject, FILETIME& pTime, int pKind)
{
    pTime = {};
    if (pPathToObject.empty())
        return false;
    const TFindEnumerator object = TFindEnumerator::CreateForObject(pPathToObject);
    switch (pKind) {
    case 0:
        pTime = object.FindData().ftLastAccessTime;
        return true;
    case 1:
        pTime = object.FindData().ftLastWriteTime;
        return true;
    case 2:
        pTime = object.FindData().ftCreationTime;
        return true;
    default:
        return false;
    }
}

std::optional<FILETIME> GetFileLastWriteTime(std::wstring_view pPath)
{
    try {
        FILETIME time{};
        if (GetObjectFileTime(pPath, time, 1))
            return time;
    } catch (const EException&) {
    }
    return std::nullopt;
}

bool SetObjectFileTimes(std::wstring_view pFileName, FILETIME pTime, unsigned pKinds, bool pCreate, bool pRaiseErrors)
{
    TFileHandle handle;
    if (pCreate) {
        const std::wstring folder = TPath::ExtractDirectory(pFileName);
        if (!folder.empty())
            ForceDirectoriesLong(folder);
        handle =
            CreateFileLong(pFileName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    } else {
        handle =
            CreateFileLong(pFileName, FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    }
    if (!handle) {
        if (pRaiseErrors)
            EOSError::RaiseLast(pFileName);
        return false;
    }
    const FILETIME* creation = (pKinds & cTimeCreation) ? &pTime : nullptr;
    const FILETIME* access = (pKinds & cTimeLastAccess) ? &pTime : nullptr;
    const FILETIME* write = (pKinds & cTimeLastWrite) ? &pTime : nullptr;
    return SetFileTime(handle.Get(), creation, access, write);
}

int64_t GetFileReferenceNumber(std::wstring_view pPath, bool pRaiseErrors)
{
    if (IsAnyRootSpelling(pPath))
        return cRootFolderReference;
    TZUBByHandleFileInformation info;
    if (GetFileInformationLong(pPath, info, false))
        return info.GetFileIndex();
    if (TSystem::IsAccessDeniedError(GetLastError())) {
        RequestBackupPrivilege();
        if (GetFileInformationLong(pPath, info, pRaiseErrors))
            return info.GetFileIndex();
    } else if (pRaiseErrors) {
        EOSError::RaiseLast(pPath);
    }
    return -1;
}

int64_t GetFileRecordNumber(std::wstring_view pPath, bool pRaiseErrors)
{
    return FileReferenceToRecordNumber(GetFileReferenceNumber(pPath, pRaiseErrors));
}

int GetHardLinkCount(std::wstring_view pPath, int pDefault)
{
    const TFileHandle handle = SmbFileInfoCacheSwitchedOff() ? OpenItemForBackupRead(pPath) : OpenItem(pPath, 0);
    if (!handle)
        return pDefault;
    if (SmbFileInfoCacheSwitchedOff())
        RefreshThroughBackupRead(handle.Get());
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.Get(), &info))
        return pDefault;
    return static_cast<int>(info.nNumberOfLinks);
}

int64_t GetAlternateStreamsSize(std::wstring_view pPath)
{
    const TFileHandle handle = OpenItemForBackupRead(pPath);
    if (!handle)
        return 0;
    bool hasStreams = false;
    return FileServices().NamedStreamsSize(handle.Get(), hasStreams);
}

int GetAlternateStreamsSizeAndLinkCount(std::wstring_view pPath, int64_t& pStreamsSize, bool& pHasStreams)
{
    pHasStreams = false;
    const TFileHandle handle = OpenItemForBackupRead(pPath);
    if (!handle)
        return 1;
    pStreamsSize += FileServices().NamedStreamsSize(handle.Get(), pHasStreams);
    BY_HANDLE_FILE_INFORMATION info{};
    if (!GetFileInformationByHandle(handle.Get(), &info))
        return 1;
    return static_cast<int>(info.nNumberOfLinks);
}

DWORD DeleteFileLong(std::wstring_view pPath, bool pForce)
{
    int removedFolders = 0;
    return DeleteFileLong(pPath, pForce, false, removedFolders);
}

DWORD DeleteFileLong(std::wstring_view pPath, bool pForce, bool pDeleteEmptyFolders, int& pRemovedFolders)
{
    const std::wstring path = Long(pPath);
    DWORD result = DeleteFileW(path.c_str()) ? 0 : GetLastError();
    if (result == ERROR_FILE_NOT_FOUND)
        return result;
    if (pForce && result == ERROR_ACCESS_DENIED) {
        // A retry removes the emptied folders itself, so its count is the one that holds.
        if (ClearReadOnlyAttribute(pPath))
            result = DeleteFileLong(pPath, false, pDeleteEmptyFolders, pRemovedFolders);
        if (result == ERROR_ACCESS_DENIED && TakeOwnershipAndGrantFullAccess(pPath))
            result = DeleteFileLong(pPath, false, pDeleteEmptyFolders, pRemovedFolders);
        if (result == 0)
            return 0;
    }
    if (pForce && result != 0) {
        // Only an item that is there is scheduled: a file made at that place later must not vanish at the restart.
        const DWORD attributes = GetFileAttributesW(path.c_str());
        if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
            ScheduleDeleteAtRestart(pPath))
            result = cErrorSuccessRebootRequired;
    }
    if (pDeleteEmptyFolders && result == 0)
        pRemovedFolders = RemoveEmptyFolders(TPath::ExtractDirectory(pPath), true);
    return result;
}

bool ScheduleDeleteAtRestart(std::wstring_view pPath)
{
    return MoveFileExW(Long(pPath).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT);
}

bool AddFileAttributes(std::wstring_view pPath, DWORD pAttributes)
{
    const std::wstring path = Long(pPath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & pAttributes))
        return false;
    return SetFileAttributesW(path.c_str(), attributes | pAttributes);
}

bool RemoveFileAttributes(std::wstring_view pPath, DWORD pAttributes)
{
    const std::wstring path = Long(pPath);
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & pAttributes))
        return false;
    return SetFileAttributesW(path.c_str(), attributes & ~pAttributes);
}

bool ClearReadOnlyAttribute(std::wstring_view pPath)
{
    return RemoveFileAttributes(pPath, FILE_ATTRIBUTE_READONLY);
}

DWORD SetFileCompression(std::wstring_view pPath, bool pUncompress)
{
    const DWORD flags = LongPathDirectoryExists(pPath) ? FILE_FLAG_BACKUP_SEMANTICS : 0;
    TFileHandle handle;
    if (const DWORD error = CreateFileLong(pPath, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                           nullptr, OPEN_EXISTING, flags, nullptr, handle))
        return error;
    return FileServices().SetCompression(handle.Get(),
                                         pUncompress ? COMPRESSION_FORMAT_NONE : COMPRESSION_FORMAT_DEFAULT);
}

DWORD ChangeFileCompression(std::wstring_view pPath, bool pUncompress, DWORD& pAttributes)
{
    const bool readOnly = (pAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    if (readOnly)
        RemoveFileAttributes(pPath, FILE_ATTRIBUTE_READONLY);
    const DWORD result = SetFileCompression(pPath, pUncompress);
    if (readOnly)
        AddFileAttributes(pPath, FILE_ATTRIBUTE_READONLY);
    if (result != 0)
        return result;
    if (pUncompress)
        pAttributes &= ~FILE_ATTRIBUTE_COMPRESSED;
    else
        pAttributes |= FILE_ATTRIBUTE_COMPRESSED;
    return 0;
}

void SetShortcutRunAsAdmin(std::wstring_view pFileName)
{
    if (!HasExtension(pFileName, {L".LNK"}))
        return;
    TComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(link.Put()))))
        return;
    TComPtr<IPersistFile> file;
    TComPtr<IShellLinkDataList> data;
    const std::wstring name(pFileName);
    if (FAILED(link->QueryInterface(IID_PPV_ARGS(file.Put()))) || FAILED(file->Load(name.c_str(), STGM_READWRITE)) ||
        FAILED(link->QueryInterface(IID_PPV_ARGS(data.Put()))))
        return;
    DWORD flags = 0;
    if (FAILED(data->GetFlags(&flags)) || FAILED(data->SetFlags(flags | SLDF_RUNAS_USER)))
        return;
    file->Save(name.c_str(), TRUE);
}

DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend,
                    std::optional<TTextFileEncoding> pEncoding)
{
    if (pAppend && pText.empty())
        return 0;
    const std::wstring folder = TPath::ExtractDirectory(pFileName);
    if (!folder.empty() && !ForceDirectoriesLong(folder))
        return ERROR_PATH_NOT_FOUND;
    const bool append = pAppend && FileExistsLong(pFileName);
    TFileHandle file;
    if (const DWORD error =
            CreateFileLong(pFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                           append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr, file))
        return error;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size))
        return GetLastError();
    std::optional<TTextFileEncoding> encoding = pEncoding;
    if (!encoding && append && size.QuadPart > 0) {
        char first[4]{};
        DWORD read = 0;
        if (!ReadFile(file.Get(), first, sizeof first, &read, nullptr))
            return GetLastError();
        encoding = DetectEncoding(std::string_view(first, read));
    }
    if (!encoding && size.QuadPart == 0)
        encoding = TTextFileEncoding::Utf8;
    LARGE_INTEGER zero{};
    if (!SetFilePointerEx(file.Get(), zero, nullptr, FILE_END))
        return GetLastError();
    std::string bytes;
    if (size.QuadPart == 0)
        bytes = ByteOrderMark(*encoding);
    bytes += Encode(pText, encoding.value_or(TTextFileEncoding::Ansi));
    return WriteAll(file.Get(), bytes);
}

DWORD WriteTextFile(std::wstring_view pFileName, std::wstring_view pText, bool pAppend)
{
    return WriteTextFile(pFileName, pText, pAppend, TTextFileEncoding::Utf8);
}

std::wstring ReadTextFile(std::wstring_view pFileName, std::optional<TTextFileEncoding> pEncoding,
                          bool pKeepLastAccessTime, int pMaxLines, int pSkipLines)
{
    std::wstring_view name = pFileName;
    if (name.size() >= 2 && name.front() == L'"' && name.back() == L'"')
        name = name.substr(1, name.size() - 2);
    FILETIME lastAccess{};
    const bool keep = pKeepLastAccessTime && GetObjectFileTime(name, lastAccess, 0);
    std::string bytes;
    {
        const TFileHandle file =
            CreateFileLong(name, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL);
        if (!file)
            EOSError::RaiseLast(name);
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file.Get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
            bytes.append(buffer, read);
    }
    const TTextFileEncoding detected = DetectEncoding(bytes);
    const TTextFileEncoding encoding = pEncoding.value_or(detected);
    std::string_view body(bytes);
    if (encoding == detected)
        body.remove_prefix(ByteOrderMark(encoding).size());
    const std::wstring text = Decode(body, encoding);
    std::wstring result;
    // The lines joined with CR LF: any line break of the file becomes CR LF, none follows the last line.
    int line = 0, kept = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of(L"\r\n", start);
        const bool last = end == std::wstring::npos;
        if (last)
            end = text.size();
        if (last && start == text.size() && line > 0)
            break;
        if (line >= pSkipLines) {
            if (pMaxLines >= 0 && kept >= pMaxLines)
                break;
            if (kept > 0)
                result += L"\r\n";
            result.append(text, start, end - start);
            ++kept;
        }
        ++line;
        if (last)
            break;
        start = end + (text.compare(end, 2, L"\r\n") == 0 ? 2 : 1);
    }
    if (keep)
        SetObjectFileTimes(name, lastAccess, cTimeLastAccess, false, true);
    return result;
}

std::wstring ReadTextFile(std::wstring_view pFileName, bool pKeepLastAccessTime, int pMaxLines, int pSkipLines)
{
    return ReadTextFile(pFileName, std::nullopt, pKeepLastAccessTime, pMaxLines, pSkipLines);
}

} // namespace zub
