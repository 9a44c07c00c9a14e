#include "foundation/files/FileSearch.h"

#include "foundation/files/MemoryMappedFile.h"
#include "foundation/text/Path.h"
#include "platform/runtime/FaultGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/Utf.h"

#include <optional>
#include <vector>

namespace zub {

namespace {

enum class TMark { None, Utf8, Utf16LE, Utf16BE };

/// The byte-order mark of the file and its length; the buffer starts as "AAAA", so a short file has none by accident.
TMark ReadMark(TStream& pStream, int64_t& pLength)
{
    unsigned char first[4] = {'A', 'A', 'A', 'A'};
    pStream.SetPosition(0);
    pStream.Read(first, sizeof first);
    pLength = 0;
    if (first[0] == 0xEF && first[1] == 0xBB && first[2] == 0xBF) {
        pLength = 3;
        return TMark::Utf8;
    }
    if (first[0] == 0xFF && first[1] == 0xFE) {
        pLength = 2;
        return TMark::Utf16LE;
    }
    if (first[0] == 0xFE && first[1] == 0xFF) {
        pLength = 2;
        return TMark::Utf16BE;
    }
    return TMark::None;
}

std::vector<std::byte> Utf16Bytes(std::wstring_view pText, bool pBigEndian)
{
    std::vector<std::byte> bytes;
    bytes.reserve(pText.size() * 2);
    for (const wchar_t c : pText) {
        const auto low = static_cast<std::byte>(c & 0xFF), high = static_cast<std::byte>(c >> 8);
        bytes.push_back(pBigEndian ? high : low);
        bytes.push_back(pBigEndian ? low : high);
    }
    return bytes;
}

/// The pattern in the system's ANSI code page; nullopt when the code page cannot hold it, since its "?" bytes
/// would match other text.
std::optional<std::vector<std::byte>> AnsiBytes(std::wstring_view pText)
{
    const int length = static_cast<int>(pText.size());
    BOOL usedDefault = FALSE;
    const int size =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, pText.data(), length, nullptr, 0, nullptr, &usedDefault);
    if (size <= 0 || usedDefault)
        return std::nullopt;
    std::vector<std::byte> bytes(static_cast<size_t>(size));
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, pText.data(), length, reinterpret_cast<char*>(bytes.data()), size,
                        nullptr, &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::byte>> EncodedPattern(std::wstring_view pPattern, TMark pMark)
{
    switch (pMark) {
    case TMark::Utf8: {
        const std::string utf8 = ToUtf8(pPattern);
        return std::vector<std::byte>(reinterpret_cast<const std::byte*>(utf8.data()),
                                      reinterpret_cast<const std::byte*>(utf8.data()) + utf8.size());
    }
    case TMark::Utf16LE:
        return Utf16Bytes(pPattern, false);
    case TMark::Utf16BE:
        return Utf16Bytes(pPattern, true);
    case TMark::None:
        break;
    }
    return AnsiBytes(pPattern);
}

/// Reads until pBuffer is full or the stream ends.
size_t ReadFull(TStream& pStream, std::vector<std::byte>& pBuffer)
{
    size_t total = 0;
    while (total < pBuffer.size()) {
        const size_t read = pStream.Read(pBuffer.data() + total, pBuffer.size() - total);
        if (read == 0)
            break;
        total += read;
    }
    return total;
}

} // namespace

TSkipArray TFileSearch::SkipTable(std::span<const std::byte> pPattern) noexcept
{
    TSkipArray skip;
    const auto length = static_cast<int32_t>(pPattern.size());
    skip.fill(length);
    for (int32_t i = 0; i + 1 < length; ++i)
        skip[static_cast<uint8_t>(pPattern[static_cast<size_t>(i)])] = length - 1 - i;
    return skip;
}

int64_t TFileSearch::Search(std::span<const std::byte> pPattern, const std::byte* pData, uint64_t pDataLength,
                            const TSkipArray& pSkip) noexcept
{
    const uint64_t length = pPattern.size();
    if (length == 0)
        return 0;
    if (!pData || pDataLength < length)
        return -1;
    const std::byte last = pPattern[length - 1];
    for (uint64_t position = 0; position <= pDataLength - length;) {
        const std::byte probe = pData[position + length - 1];
        if (probe == last) {
            uint64_t i = length - 1;
            while (i > 0 && pData[position + i - 1] == pPattern[i - 1])
                --i;
            if (i == 0)
                return static_cast<int64_t>(position);
        }
        position += static_cast<uint64_t>(pSkip[static_cast<uint8_t>(probe)]);
    }
    return -1;
}

int64_t TFileSearch::Search(std::span<const std::byte> pPattern, TStream& pStream, const TSkipArray& pSkip)
{
    const size_t length = pPattern.size();
    if (length == 0)
        return 0;
    // A chunk must hold more than the pattern, or the overlap would never move on.
    std::vector<std::byte> chunk(std::max<size_t>(cWindowSize, 2 * length));
    int64_t start = pStream.Position();
    for (;;) {
        const size_t read = ReadFull(pStream, chunk);
        const int64_t found = Search(pPattern, chunk.data(), read, pSkip);
        if (found >= 0)
            return start + found;
        if (read < chunk.size())
            return -1;
        // The next chunk starts m bytes back, so that a match across the seam is found.
        start += static_cast<int64_t>(read - length);
        pStream.SetPosition(start);
    }
}

int64_t TFileSearch::Search(std::span<const std::byte> pPattern, IReadOnlyMemoryMappedFile& pFile,
                            const TSkipArray& pSkip)
{
    const int64_t length = static_cast<int64_t>(pPattern.size());
    if (length == 0)
        return 0;
    for (;;) {
        if (pFile.GetEOF() || !pFile.GetWindowPointer())
            return -1;
        const int64_t position = pFile.GetWindowPosition();
        // The medium may vanish under the view: its in-page error becomes EAccessViolation instead of a crash.
        int64_t found = -1;
        const std::byte* window = pFile.GetWindowPointer();
        const uint64_t windowSize = pFile.GetActualWindowSize();
        RunFaultGuarded([&] { found = Search(pPattern, window, windowSize, pSkip); });
        if (found >= 0)
            return position + found;
        if (position + pFile.GetActualWindowSize() >= pFile.GetSize())
            return -1;
        pFile.SetWindowPosition(position + pFile.GetWindowSize() - length);
        // Alignment may take the window back to where it was when the pattern nearly fills it.
        if (pFile.GetWindowPosition() <= position)
            return -1;
    }
}

int64_t TFileSearch::Search(std::wstring_view pPattern, std::wstring_view pFileName, TOpenMode pOpenMode)
{
    if (pPattern.empty())
        return 0;
    TFileStream stream(TPath::GetUnicodeAPICallPath(pFileName), fmOpenRead | fmShareDenyNone);
    int64_t markLength = 0;
    const TMark mark = ReadMark(stream, markLength);
    std::shared_ptr<IReadOnlyMemoryMappedFile> mapped;
    if (pOpenMode == TOpenMode::omMMFile)
        mapped = TReadOnlyMemoryMappedFile::CreateNewInstance(stream, cWindowSize, markLength);

    const auto searchFor = [&](std::span<const std::byte> pBytes) {
        const TSkipArray skip = SkipTable(pBytes);
        if (mapped) {
            mapped->SetWindowPosition(0);
            return Search(pBytes, *mapped, skip);
        }
        stream.SetPosition(0);
        return Search(pBytes, stream, skip);
    };
    int64_t found = -1;
    if (const auto bytes = EncodedPattern(pPattern, mark))
        found = searchFor(*bytes);
    if (found < 0 && mark == TMark::None)
        found = searchFor(Utf16Bytes(pPattern, false));
    return found;
}

} // namespace zub
