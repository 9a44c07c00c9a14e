#include "platform/runtime/ZipFile.h"

#include "platform/runtime/Stream.h"
#include "platform/runtime/Utf.h"

#include <zip.h>
#include <zlib.h>

#include <list>

namespace zub {

namespace {

constexpr std::wstring_view cUnsafeName = L"The entry name \"%s\" leads outside the target folder.";
constexpr std::wstring_view cNoSuchEntry = L"The archive has no entry number %s.";
constexpr std::wstring_view cCannotCreateFolder = L"Cannot create the folder \"%s\".";
constexpr std::wstring_view cClosed = L"The archive is closed.";

// Seconds between 1601 and 1970, in FILETIME units.
constexpr int64_t cUnixEpoch = 116444736000000000LL;

std::wstring Fill(std::wstring_view pPattern, std::wstring_view pValue)
{
    std::wstring text(pPattern);
    text.replace(text.find(L"%s"), 2, pValue);
    return text;
}

TZipError ErrorKind(int pCode) noexcept
{
    switch (pCode) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
        return TZipError::zeNotAnArchive;
    case ZIP_ER_OPEN:
        return TZipError::zeOpen;
    case ZIP_ER_READ:
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_EOF:
        return TZipError::zeRead;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
    case ZIP_ER_REMOVE:
        return TZipError::zeWrite;
    case ZIP_ER_EXISTS:
        return TZipError::zeExists;
    case ZIP_ER_NOENT:
    case ZIP_ER_DELETED:
        return TZipError::zeNotFound;
    case ZIP_ER_CANCELLED:
        return TZipError::zeCancelled;
    default:
        return TZipError::zeOther;
    }
}

[[noreturn]] void Raise(int pZipCode, int pSystemCode, std::wstring_view pContext)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_error_set(&error, pZipCode, pSystemCode);
    std::wstring message = std::wstring(pContext) + L": " + FromUtf8(zip_error_strerror(&error));
    zip_error_fini(&error);
    throw EZipException(ErrorKind(pZipCode), std::move(message));
}

[[noreturn]] void Raise(const zip_error_t* pError, std::wstring_view pContext)
{
    Raise(zip_error_code_zip(pError), zip_error_code_system(pError), pContext);
}

/// Stored names use "/" between folders, whatever the caller wrote.
std::string StoredName(std::wstring_view pName)
{
    std::wstring name(pName);
    std::replace(name.begin(), name.end(), L'\\', L'/');
    return ToUtf8(name);
}

/// The stored name as a relative Windows path, or EZipException when it would leave the folder it is put into.
std::wstring SafeRelativePath(std::wstring_view pName)
{
    std::wstring result;
    size_t start = 0;
    const auto unsafe = [&] { return EZipException(TZipError::zeUnsafeName, Fill(cUnsafeName, pName)); };
    if (pName.empty() || pName.front() == L'/' || pName.front() == L'\\')
        throw unsafe();
    while (start <= pName.size()) {
        size_t end = pName.find_first_of(L"/\\", start);
        if (end == std::wstring_view::npos)
            end = pName.size();
        const std::wstring_view part = pName.substr(start, end - start);
        start = end + 1;
        if (part.empty() || part == L".")
            continue;
        if (part == L".." ||
            std::any_of(part.begin(), part.end(), [](wchar_t c) { return c < 0x20 || wcschr(L"<>:\"|?*", c); }))
            throw unsafe();
        if (!result.empty())
            result += L'\\';
        result += part;
    }
    if (result.empty())
        throw unsafe();
    return result;
}

void ForceFolders(const std::wstring& pPath)
{
    const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(pPath).c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return;
    const size_t slash = pPath.find_last_of(L'\\');
    if (slash != std::wstring::npos && slash > 0 && pPath[slash - 1] != L':' && pPath[slash - 1] != L'\\')
        ForceFolders(pPath.substr(0, slash));
    if (!CreateDirectoryW(ExtendedLengthPath(pPath).c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        throw EZipException(TZipError::zeWrite,
                            Fill(cCannotCreateFolder, pPath) + L" " + SystemErrorMessage(GetLastError()));
}

std::wstring LastPart(std::wstring_view pRelativePath)
{
    const size_t slash = pRelativePath.find_last_of(L'\\');
    return std::wstring(slash == std::wstring_view::npos ? pRelativePath : pRelativePath.substr(slash + 1));
}

} // namespace

struct TZipFile::TImpl {
    zip_t* fArchive = nullptr;
    std::function<void(double)> fOnProgress;
    std::function<bool()> fOnCancel;
    /// An exception thrown by a handler, kept until libzip has returned.
    std::exception_ptr fHandlerError;
    /// Content given to AddBytes, alive until the archive is written.
    std::list<std::vector<std::byte>> fBuffers;

    zip_t* Archive() const
    {
        if (!fArchive)
            throw EZipException(TZipError::zeOther, std::wstring(cClosed));
        return fArchive;
    }

    [[noreturn]] void RaiseArchive(std::wstring_view pContext) const { Raise(zip_get_error(fArchive), pContext); }

    static void Progress(zip_t*, double pDone, void* pSelf)
    {
        auto* self = static_cast<TImpl*>(pSelf);
        if (!self->fOnProgress || self->fHandlerError)
            return;
        try {
            self->fOnProgress(pDone);
        } catch (...) {
            self->fHandlerError = std::current_exception();
        }
    }

    static int Cancel(zip_t*, void* pSelf)
    {
        auto* self = static_cast<TImpl*>(pSelf);
        if (self->fHandlerError)
            return 1;
        if (!self->fOnCancel)
            return 0;
        try {
            return self->fOnCancel() ? 1 : 0;
        } catch (...) {
            self->fHandlerError = std::current_exception();
            return 1;
        }
    }

    size_t Add(std::wstring_view pStoredName, zip_source_t* pSource, bool pReplace, TZipCompression pCompression,
               std::wstring_view pContext)
    {
        zip_t* archive = Archive();
        const std::string name = StoredName(pStoredName);
        const zip_int64_t index =
            zip_file_add(archive, name.c_str(), pSource, ZIP_FL_ENC_UTF_8 | (pReplace ? ZIP_FL_OVERWRITE : 0));
        if (index < 0) {
            zip_source_free(pSource);
            RaiseArchive(pContext);
        }
        const zip_int32_t method = pCompression == TZipCompression::zcStored ? ZIP_CM_STORE : ZIP_CM_DEFLATE;
        // Level 1 deflates several times faster than the default, for large generated entries.
        const zip_uint32_t level = pCompression == TZipCompression::zcDeflateFast ? 1 : 0;
        if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), method, level) != 0)
            RaiseArchive(pContext);
        return static_cast<size_t>(index);
    }
};

TZipFile::TZipFile(std::wstring pFileName, TZipOpenMode pMode)
    : fImpl(std::make_unique<TImpl>()), fFileName(std::move(pFileName))
{
    zip_error_t error;
    zip_error_init(&error);
    const std::wstring path = ExtendedLengthPath(fFileName);
    zip_source_t* source = zip_source_win32w_create(path.c_str(), 0, -1, &error);
    if (!source)
        Raise(&error, fFileName);
    int flags = 0;
    if (pMode == TZipOpenMode::zmRead)
        flags = ZIP_RDONLY;
    else if (pMode == TZipOpenMode::zmReadWrite)
        flags = ZIP_CREATE;
    else
        flags = ZIP_CREATE | ZIP_TRUNCATE;
    fImpl->fArchive = zip_open_from_source(source, flags, &error);
    if (!fImpl->fArchive) {
        zip_source_free(source);
        Raise(&error, fFileName);
    }
    zip_register_progress_callback_with_state(fImpl->fArchive, 0.01, &TImpl::Progress, nullptr, fImpl.get());
    zip_register_cancel_callback_with_state(fImpl->fArchive, &TImpl::Cancel, nullptr, fImpl.get());
}

TZipFile::~TZipFile()
{
    Discard();
}

bool TZipFile::IsOpen() const noexcept
{
    return fImpl->fArchive != nullptr;
}

size_t TZipFile::Count() const
{
    const zip_int64_t count = zip_get_num_entries(fImpl->Archive(), 0);
    return count < 0 ? 0 : static_cast<size_t>(count);
}

TZipEntry TZipFile::Entry(size_t pIndex) const
{
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(fImpl->Archive(), pIndex, 0, &stat) != 0)
        fImpl->RaiseArchive(Fill(cNoSuchEntry, std::to_wstring(pIndex)));
    TZipEntry entry;
    entry.Index = pIndex;
    if (stat.valid & ZIP_STAT_NAME)
        entry.Name = FromUtf8(stat.name);
    if (stat.valid & ZIP_STAT_SIZE)
        entry.Size = stat.size;
    if (stat.valid & ZIP_STAT_COMP_SIZE)
        entry.CompressedSize = stat.comp_size;
    if ((stat.valid & ZIP_STAT_MTIME) && stat.mtime > 0)
        entry.ModifiedTime = static_cast<int64_t>(stat.mtime) * 10'000'000 + cUnixEpoch;
    if ((stat.valid & ZIP_STAT_COMP_METHOD) && stat.comp_method != ZIP_CM_STORE)
        entry.Compression = TZipCompression::zcDeflate;
    if (stat.valid & ZIP_STAT_CRC)
        entry.Crc = stat.crc;
    return entry;
}

uint32_t FileCrc32(const std::wstring& pPath)
{
    TFileStream stream(pPath, fmOpenRead | fmShareDenyWrite);
    std::vector<unsigned char> buffer(size_t{256} * 1024);
    uLong crc = crc32(0, nullptr, 0);
    for (;;) {
        const size_t read = stream.Read(buffer.data(), buffer.size());
        if (read == 0)
            break;
        crc = crc32(crc, buffer.data(), static_cast<uInt>(read));
    }
    return static_cast<uint32_t>(crc);
}

std::vector<TZipEntry> TZipFile::Entries() const
{
    std::vector<TZipEntry> entries;
    const size_t count = Count();
    for (size_t i = 0; i < count; ++i) {
        // Deleted entries keep their number but have no name any more.
        if (zip_get_name(fImpl->Archive(), i, 0))
            entries.push_back(Entry(i));
    }
    return entries;
}

std::optional<size_t> TZipFile::IndexOf(std::wstring_view pName, bool pIgnoreCase) const
{
    const std::string name = StoredName(pName);
    const zip_int64_t index = zip_name_locate(fImpl->Archive(), name.c_str(), pIgnoreCase ? ZIP_FL_NOCASE : 0);
    if (index < 0)
        return std::nullopt;
    return static_cast<size_t>(index);
}

size_t TZipFile::AddFile(const std::wstring& pPath, std::wstring_view pStoredName, bool pReplace,
                         TZipCompression pCompression)
{
    zip_error_t error;
    zip_error_init(&error);
    const std::wstring path = ExtendedLengthPath(pPath);
    zip_source_t* source = zip_source_win32w_create(path.c_str(), 0, -1, &error);
    if (!source)
        Raise(&error, pPath);
    return fImpl->Add(pStoredName, source, pReplace, pCompression, pPath);
}

size_t TZipFile::AddBytes(std::wstring_view pStoredName, std::vector<std::byte> pBytes, bool pReplace,
                          TZipCompression pCompression)
{
    std::vector<std::byte>& bytes = fImpl->fBuffers.emplace_back(std::move(pBytes));
    zip_source_t* source = zip_source_buffer(fImpl->Archive(), bytes.data(), bytes.size(), 0);
    if (!source)
        fImpl->RaiseArchive(pStoredName);
    return fImpl->Add(pStoredName, source, pReplace, pCompression, pStoredName);
}

size_t TZipFile::AddFolder(std::wstring_view pStoredName)
{
    std::string name = StoredName(pStoredName);
    // libzip adds the trailing slash itself.
    while (!name.empty() && name.back() == '/')
        name.pop_back();
    const zip_int64_t index = zip_dir_add(fImpl->Archive(), name.c_str(), ZIP_FL_ENC_UTF_8);
    if (index < 0)
        fImpl->RaiseArchive(pStoredName);
    return static_cast<size_t>(index);
}

void TZipFile::Rename(size_t pIndex, std::wstring_view pNewName)
{
    const std::string name = StoredName(pNewName);
    if (zip_file_rename(fImpl->Archive(), pIndex, name.c_str(), ZIP_FL_ENC_UTF_8) != 0)
        fImpl->RaiseArchive(pNewName);
}

void TZipFile::Delete(size_t pIndex)
{
    if (zip_delete(fImpl->Archive(), pIndex) != 0)
        fImpl->RaiseArchive(Fill(cNoSuchEntry, std::to_wstring(pIndex)));
}

std::vector<std::byte> TZipFile::Read(size_t pIndex) const
{
    const TZipEntry entry = Entry(pIndex);
    zip_file_t* file = zip_fopen_index(fImpl->Archive(), pIndex, 0);
    if (!file)
        fImpl->RaiseArchive(entry.Name);
    std::vector<std::byte> bytes;
    bytes.reserve(static_cast<size_t>(entry.Size));
    std::array<std::byte, size_t{64} * 1024> buffer;
    for (;;) {
        const zip_int64_t read = zip_fread(file, buffer.data(), buffer.size());
        if (read < 0) {
            const zip_error_t* error = zip_file_get_error(file);
            const int zipCode = zip_error_code_zip(error);
            const int systemCode = zip_error_code_system(error);
            zip_fclose(file);
            Raise(zipCode, systemCode, entry.Name);
        }
        if (read == 0)
            break;
        bytes.insert(bytes.end(), buffer.begin(), buffer.begin() + read);
    }
    zip_fclose(file);
    return bytes;
}

void TZipFile::ExtractToFile(size_t pIndex, const std::wstring& pTarget) const
{
    const TZipEntry entry = Entry(pIndex);
    const std::vector<std::byte> bytes = Read(pIndex);
    // The content goes to a draft first, so that a failure leaves an existing file of that name untouched.
    const std::wstring draft = pTarget + L".zub-draft";
    {
        TFileStream stream(draft, fmCreate);
        try {
            stream.WriteBuffer(bytes);
            if (entry.ModifiedTime != 0) {
                FILETIME time;
                time.dwLowDateTime = static_cast<DWORD>(entry.ModifiedTime);
                time.dwHighDateTime = static_cast<DWORD>(entry.ModifiedTime >> 32);
                SetFileTime(stream.Handle(), nullptr, nullptr, &time);
            }
        } catch (...) {
            DeleteFileW(ExtendedLengthPath(draft).c_str());
            throw;
        }
    }
    if (!MoveFileExW(ExtendedLengthPath(draft).c_str(), ExtendedLengthPath(pTarget).c_str(),
                     MOVEFILE_REPLACE_EXISTING)) {
        const DWORD code = GetLastError();
        DeleteFileW(ExtendedLengthPath(draft).c_str());
        throw EZipException(TZipError::zeWrite, pTarget + L": " + SystemErrorMessage(code));
    }
}

std::wstring TZipFile::Extract(size_t pIndex, const std::wstring& pFolder, bool pWithPath) const
{
    const TZipEntry entry = Entry(pIndex);
    const std::wstring relative = SafeRelativePath(entry.Name);
    std::wstring folder = pFolder;
    if (!folder.empty() && folder.back() != L'\\')
        folder += L'\\';
    std::wstring target = folder + (pWithPath ? relative : LastPart(relative));
    if (entry.IsFolder()) {
        ForceFolders(target);
        return target;
    }
    const size_t slash = target.find_last_of(L'\\');
    if (slash != std::wstring::npos)
        ForceFolders(target.substr(0, slash));
    ExtractToFile(pIndex, target);
    return target;
}

void TZipFile::ExtractAll(const std::wstring& pFolder) const
{
    const std::vector<TZipEntry> entries = Entries();
    // Every name is checked before anything is written.
    for (const TZipEntry& entry : entries)
        SafeRelativePath(entry.Name);
    ForceFolders(pFolder);
    for (const TZipEntry& entry : entries)
        Extract(entry.Index, pFolder, true);
}

void TZipFile::SetOnProgress(std::function<void(double)> pHandler)
{
    fImpl->fOnProgress = std::move(pHandler);
}

void TZipFile::SetOnCancel(std::function<bool()> pHandler)
{
    fImpl->fOnCancel = std::move(pHandler);
}

void TZipFile::Close()
{
    zip_t* archive = fImpl->Archive();
    fImpl->fHandlerError = nullptr;
    if (zip_close(archive) == 0) {
        fImpl->fArchive = nullptr;
        fImpl->fBuffers.clear();
        if (fImpl->fHandlerError)
            std::rethrow_exception(fImpl->fHandlerError);
        return;
    }
    const int zipCode = zip_error_code_zip(zip_get_error(archive));
    const int systemCode = zip_error_code_system(zip_get_error(archive));
    Discard();
    if (fImpl->fHandlerError)
        std::rethrow_exception(fImpl->fHandlerError);
    Raise(zipCode, systemCode, fFileName);
}

void TZipFile::Discard() noexcept
{
    if (fImpl && fImpl->fArchive) {
        zip_discard(fImpl->fArchive);
        fImpl->fArchive = nullptr;
        fImpl->fBuffers.clear();
    }
}

} // namespace zub
