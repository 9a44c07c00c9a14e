#include "foundation/files/MemoryMappedFile.h"

#include "foundation/core/Exceptions.h"
#include "foundation/text/Path.h"

namespace zub {

namespace {

constexpr std::wstring_view cNoFileStream = L"File Stream not set. Function not allowed if page file is used.";
constexpr std::wstring_view cWindowTooLarge = L"Window size larger than file.";
constexpr std::wstring_view cUnalignedOffset =
    L"The offset must be a multiple of the allocation granularity. You maybe want to set AutoAlignOffset to true.";

/// All 64 bits set: the handle's reads leave the file's times alone.
constexpr FILETIME cFreezeTime{0xFFFFFFFF, 0xFFFFFFFF};

TFileHandle OpenForReading(const std::wstring& pPath, bool pKeepLastAccessTime)
{
    constexpr DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // Freezing the times needs the right to write attributes; a file that refuses it is read all the same.
    if (pKeepLastAccessTime) {
        TFileHandle handle(CreateFileW(pPath.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, share, nullptr,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (handle) {
            SetFileTime(handle.Get(), nullptr, &cFreezeTime, &cFreezeTime);
            return handle;
        }
    }
    return TFileHandle(
        CreateFileW(pPath.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
}

int64_t ByteOrderMarkLength(THandleStream& pStream)
{
    unsigned char first[4] = {'A', 'A', 'A', 'A'};
    pStream.Read(first, sizeof first);
    pStream.SetPosition(0);
    if (first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF)
        return 3;
    if ((first[0] == 0xFF && first[1] == 0xFE) || (first[0] == 0xFE && first[1] == 0xFF))
        return 2;
    return 0;
}

} // namespace

std::shared_ptr<IReadOnlyMemoryMappedFile> TReadOnlyMemoryMappedFile::CreateNewInstance(std::wstring_view pFileName,
                                                                                        bool pKeepLastAccessTime,
                                                                                        uint32_t pWindowSize,
                                                                                        bool pIgnorePreamble)
{
    const std::wstring path = TPath::GetUnicodeAPICallPath(pFileName, false);
    TFileHandle handle = OpenForReading(path, pKeepLastAccessTime);
    // Without a handle the stream opens the file itself, and raises the platform's error for it.
    auto stream = handle ? std::make_unique<TFileStream>(std::move(handle), std::wstring(pFileName))
                         : std::make_unique<TFileStream>(std::wstring(pFileName), fmOpenRead | fmShareDenyNone);
    const int64_t preamble = pIgnorePreamble ? ByteOrderMarkLength(*stream) : 0;
    return CreateNewInstance(std::move(stream), pWindowSize, preamble);
}

std::shared_ptr<IReadOnlyMemoryMappedFile>
TReadOnlyMemoryMappedFile::CreateNewInstance(std::unique_ptr<THandleStream> pFileStream, uint32_t pWindowSize,
                                             int64_t pPreambleLength)
{
    THandleStream* stream = pFileStream.get();
    return std::make_shared<TReadOnlyMemoryMappedFile>(std::move(pFileStream), stream, pWindowSize, pPreambleLength);
}

std::shared_ptr<IReadOnlyMemoryMappedFile>
TReadOnlyMemoryMappedFile::CreateNewInstance(THandleStream& pFileStream, uint32_t pWindowSize, int64_t pPreambleLength)
{
    return std::make_shared<TReadOnlyMemoryMappedFile>(nullptr, &pFileStream, pWindowSize, pPreambleLength);
}

TReadOnlyMemoryMappedFile::TReadOnlyMemoryMappedFile(std::unique_ptr<THandleStream> pOwnedStream,
                                                     THandleStream* pFileStream, uint32_t pWindowSize,
                                                     int64_t pPreambleLength)
    : fOwnedStream(std::move(pOwnedStream)), fFileStream(pFileStream), fOffset(pPreambleLength),
      fWindowSize(pWindowSize)
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    fAllocationGranularity = info.dwAllocationGranularity;
    if (fAllocationGranularity == 0)
        throw EOSError(ERROR_INVALID_PARAMETER, L"GetSystemInfo");
    fSize = fFileStream ? fFileStream->Size() : 0;
    // An empty file cannot be mapped; it is simply at its end.
    if (fSize == 0) {
        fEOF = true;
        return;
    }
    fMMFileHandle.Reset(CreateFileMappingW(fFileStream->Handle(), nullptr, PAGE_READONLY, 0, 0, nullptr));
    if (!fMMFileHandle)
        EOSError::RaiseLast(L"CreateFileMappingW");
    MapWindow();
}

void TReadOnlyMemoryMappedFile::SetWindowPosition(int64_t pNewPosition)
{
    if (pNewPosition == fOffset)
        return;
    if (pNewPosition >= fSize) {
        fOffset = fSize;
        fEOF = true;
        return;
    }
    fOffset = pNewPosition;
    MapWindow();
}

void TReadOnlyMemoryMappedFile::SetWindowSize(uint32_t pNewWindowSize)
{
    if (pNewWindowSize > fSize)
        throw EInvalidArgumentValue(L"pNewWindowSize", std::to_wstring(pNewWindowSize), cWindowTooLarge);
    fWindowSize = pNewWindowSize;
    MapWindow();
}

void TReadOnlyMemoryMappedFile::MapWindow()
{
    if (!fFileStream)
        throw EUnknownValueException(std::wstring(cNoFileStream));
    if (fAutoAlignOffset)
        fOffset -= fOffset % fAllocationGranularity;
    else if (fOffset % fAllocationGranularity != 0)
        throw EInvalidArgumentValue(L"fOffset", std::to_wstring(fOffset), cUnalignedOffset);
    const int64_t rest = fFileStream->Size() - fOffset;
    fActualWindowSize = rest <= 0 ? 0 : static_cast<uint32_t>(std::min<int64_t>(fWindowSize, rest));
    if (fActualWindowSize == 0 || !fMMFileHandle) {
        fEOF = true;
        return;
    }
    fView.Reset();
    const auto offset = static_cast<uint64_t>(fOffset);
    fView.Reset(MapViewOfFile(fMMFileHandle.Get(), FILE_MAP_READ, static_cast<DWORD>(offset >> 32),
                              static_cast<DWORD>(offset), fActualWindowSize));
    if (!fView)
        EOSError::RaiseLast(L"MapViewOfFile");
    fEOF = false;
}

} // namespace zub
