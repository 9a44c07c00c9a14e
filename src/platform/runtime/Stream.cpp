#include "platform/runtime/Stream.h"

#include <limits>

namespace zub {

namespace {

constexpr std::wstring_view cReadErrorText = L"Stream read error";
constexpr std::wstring_view cWriteErrorText = L"Stream write error";
constexpr std::wstring_view cCreateErrorText = L"Cannot create file \"%s\". %s";
constexpr std::wstring_view cOpenErrorText = L"Cannot open file \"%s\". %s";
constexpr std::wstring_view cSeekErrorText = L"Invalid stream position";

// The longest path that every Windows call takes without the extended-length prefix (CreateDirectoryW's limit).
constexpr size_t cShortPathLimit = MAX_PATH - 12;
// ReadFile and WriteFile move at most this much per call.
constexpr size_t cChunk = 1u << 30;

std::wstring FillTwo(std::wstring_view pPattern, std::wstring_view pFirst, std::wstring_view pSecond)
{
    std::wstring result(pPattern);
    const size_t first = result.find(L"%s");
    result.replace(first, 2, pFirst);
    const size_t second = result.find(L"%s", first + pFirst.size());
    result.replace(second, 2, pSecond);
    return result;
}

std::wstring FullPath(std::wstring_view pPath)
{
    std::wstring path(pPath);
    const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0)
        return path;
    std::wstring full(length, L'\0');
    const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
    full.resize(written < length ? written : 0);
    return full.empty() ? path : full;
}

DWORD Access(TFileMode pMode) noexcept
{
    switch (pMode & 3) {
    case fmOpenWrite:
        return GENERIC_WRITE;
    case fmOpenReadWrite:
        return GENERIC_READ | GENERIC_WRITE;
    default:
        return GENERIC_READ;
    }
}

DWORD Share(TFileMode pMode) noexcept
{
    switch (pMode & 0xF0) {
    case fmShareDenyWrite:
        return FILE_SHARE_READ;
    case fmShareDenyRead:
        return FILE_SHARE_WRITE;
    case fmShareDenyNone:
        return FILE_SHARE_READ | FILE_SHARE_WRITE;
    default: // compatible and exclusive: no sharing
        return 0;
    }
}

} // namespace

std::wstring ExtendedLengthPath(std::wstring_view pPath)
{
    if (pPath.size() < cShortPathLimit || pPath.starts_with(L"\\\\?\\") || pPath.starts_with(L"\\\\.\\"))
        return std::wstring(pPath);
    std::wstring full = FullPath(pPath);
    if (full.starts_with(L"\\\\?\\") || full.starts_with(L"\\\\.\\"))
        return full;
    if (full.starts_with(L"\\\\"))
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

void TStream::ReadBuffer(void* pBuffer, size_t pCount)
{
    if (pCount != 0 && Read(pBuffer, pCount) != pCount)
        throw EReadError(std::wstring(cReadErrorText));
}

void TStream::WriteBuffer(const void* pBuffer, size_t pCount)
{
    if (pCount != 0 && Write(pBuffer, pCount) != pCount)
        throw EWriteError(std::wstring(cWriteErrorText));
}

int64_t TStream::CopyFrom(TStream& pSource, int64_t pCount)
{
    if (pCount == 0) {
        pSource.SetPosition(0);
        pCount = pSource.Size();
    }
    std::vector<std::byte> buffer(static_cast<size_t>(std::min<int64_t>(pCount, 1 << 20)));
    int64_t done = 0;
    while (done < pCount) {
        const size_t part = static_cast<size_t>(std::min<int64_t>(pCount - done, static_cast<int64_t>(buffer.size())));
        pSource.ReadBuffer(buffer.data(), part);
        WriteBuffer(buffer.data(), part);
        done += static_cast<int64_t>(part);
    }
    return done;
}

std::vector<std::byte> TStream::ReadToEnd()
{
    const int64_t rest = Size() - Position();
    std::vector<std::byte> bytes(static_cast<size_t>(std::max<int64_t>(rest, 0)));
    bytes.resize(Read(bytes.data(), bytes.size()));
    return bytes;
}

size_t THandleStream::Read(void* pBuffer, size_t pCount)
{
    size_t done = 0;
    while (done < pCount) {
        DWORD read = 0;
        const auto part = static_cast<DWORD>(std::min(pCount - done, cChunk));
        if (!ReadFile(fHandle, static_cast<std::byte*>(pBuffer) + done, part, &read, nullptr)) {
            // A pipe whose writer has gone has simply ended.
            if (GetLastError() == ERROR_BROKEN_PIPE)
                break;
            EOSError::RaiseLast(L"ReadFile");
        }
        done += read;
        if (read < part)
            break;
    }
    return done;
}

size_t THandleStream::Write(const void* pBuffer, size_t pCount)
{
    size_t done = 0;
    while (done < pCount) {
        DWORD written = 0;
        const auto part = static_cast<DWORD>(std::min(pCount - done, cChunk));
        EOSError::Check(WriteFile(fHandle, static_cast<const std::byte*>(pBuffer) + done, part, &written, nullptr),
                        L"WriteFile");
        done += written;
        if (written < part)
            break;
    }
    return done;
}

int64_t THandleStream::Seek(int64_t pOffset, TSeekOrigin pOrigin)
{
    static constexpr DWORD cMethods[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER distance{};
    distance.QuadPart = pOffset;
    LARGE_INTEGER position{};
    if (!SetFilePointerEx(fHandle, distance, &position, cMethods[static_cast<int>(pOrigin)])) {
        if (GetLastError() == ERROR_NEGATIVE_SEEK)
            throw EStreamError(std::wstring(cSeekErrorText));
        EOSError::RaiseLast(L"SetFilePointerEx");
    }
    return position.QuadPart;
}

int64_t THandleStream::Size() const
{
    LARGE_INTEGER size{};
    EOSError::Check(GetFileSizeEx(fHandle, &size), L"GetFileSizeEx");
    return size.QuadPart;
}

void THandleStream::SetSize(int64_t pSize)
{
    const int64_t position = Position();
    Seek(pSize, TSeekOrigin::Beginning);
    EOSError::Check(SetEndOfFile(fHandle), L"SetEndOfFile");
    if (position < pSize)
        Seek(position, TSeekOrigin::Beginning);
}

TFileStream::TFileStream(std::wstring pFileName, TFileMode pMode)
    : THandleStream(INVALID_HANDLE_VALUE), fFileName(std::move(pFileName))
{
    const std::wstring path = ExtendedLengthPath(fFileName);
    const bool create = (pMode & fmCreate) == fmCreate;
    if (create) {
        TFileMode share = pMode & 0xFF;
        if (share == 0xFF)
            share = fmShareExclusive;
        const DWORD disposition = (share & fmExclusive) ? CREATE_NEW : CREATE_ALWAYS;
        fOwned.Reset(CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, Share(share), nullptr, disposition,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    } else {
        fOwned.Reset(CreateFileW(path.c_str(), Access(pMode), Share(pMode), nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    }
    if (!fOwned) {
        const DWORD code = GetLastError();
        const std::wstring text =
            FillTwo(create ? cCreateErrorText : cOpenErrorText, FullPath(fFileName), SystemErrorMessage(code));
        if (create)
            throw EFCreateError(text);
        throw EFileStreamError(text);
    }
    fHandle = fOwned.Get();
}

TFileStream::TFileStream(TFileHandle pHandle, std::wstring pFileName)
    : THandleStream(pHandle.Get()), fOwned(std::move(pHandle)), fFileName(std::move(pFileName))
{
}

TFileStream::~TFileStream() = default;

size_t TMemoryStream::Read(void* pBuffer, size_t pCount)
{
    if (fPosition >= fBytes.size())
        return 0;
    const size_t count = std::min(pCount, fBytes.size() - fPosition);
    std::memcpy(pBuffer, fBytes.data() + fPosition, count);
    fPosition += count;
    return count;
}

size_t TMemoryStream::Write(const void* pBuffer, size_t pCount)
{
    if (pCount == 0)
        return 0;
    if (fPosition + pCount > fBytes.size())
        fBytes.resize(fPosition + pCount);
    std::memcpy(fBytes.data() + fPosition, pBuffer, pCount);
    fPosition += pCount;
    return pCount;
}

int64_t TMemoryStream::Seek(int64_t pOffset, TSeekOrigin pOrigin)
{
    int64_t base = 0;
    if (pOrigin == TSeekOrigin::Current)
        base = static_cast<int64_t>(fPosition);
    else if (pOrigin == TSeekOrigin::End)
        base = static_cast<int64_t>(fBytes.size());
    const int64_t target = base + pOffset;
    if (target < 0)
        throw EStreamError(std::wstring(cSeekErrorText));
    fPosition = static_cast<size_t>(target);
    return target;
}

void TMemoryStream::SetSize(int64_t pSize)
{
    if (pSize < 0)
        throw EStreamError(std::wstring(cSeekErrorText));
    fBytes.resize(static_cast<size_t>(pSize));
    fPosition = std::min(fPosition, fBytes.size());
}

void TMemoryStream::Clear() noexcept
{
    fBytes.clear();
    fBytes.shrink_to_fit();
    fPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& pStream)
{
    pStream.SetPosition(0);
    std::vector<std::byte> bytes(static_cast<size_t>(pStream.Size()));
    pStream.ReadBuffer(bytes.data(), bytes.size());
    fBytes = std::move(bytes);
    fPosition = 0;
}

void TMemoryStream::LoadFromFile(const std::wstring& pFileName)
{
    TFileStream file(pFileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& pStream) const
{
    pStream.WriteBuffer(fBytes.data(), fBytes.size());
}

void TMemoryStream::SaveToFile(const std::wstring& pFileName) const
{
    TFileStream file(pFileName, fmCreate);
    SaveToStream(file);
}

} // namespace zub
