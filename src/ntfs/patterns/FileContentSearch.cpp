/*
 * Searches a file for a text by encoding the text and comparing raw bytes, so the file is never
 * decoded. The first chunk decides which encoded forms, the needles, are sought, and they stay the
 * same for the rest of the file. ReadChunks feeds the search chunk by chunk until a needle is
 * found, the file ends or a read fails.
 */
#include "ntfs/patterns/FileContentSearch.h"

#include "foundation/text/Path.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/WinApi.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zub {

namespace {

constexpr size_t cChunkSize = 1 << 20;

// The first call only measures and the second fills. A failed conversion measures 0 and gives an
// empty string, which the search must skip.
std::string ToCodePage(std::wstring_view pText, UINT pCodePage)
{
    const int length =
        ::WideCharToMultiByte(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(std::max(length, 0)), '\0');
    ::WideCharToMultiByte(pCodePage, 0, pText.data(), static_cast<int>(pText.size()), bytes.data(), length, nullptr,
                          nullptr);
    return bytes;
}

// "A" (0x0041) becomes the bytes 41 00, or 00 41 with pBigEndian.
std::string ToUtf16Bytes(std::wstring_view pText, bool pBigEndian)
{
    std::string bytes;
    bytes.reserve(pText.size() * 2);
    for (const wchar_t unit : pText) {
        const auto low = static_cast<char>(unit & 0xFF);
        const auto high = static_cast<char>((unit >> 8) & 0xFF);
        bytes += pBigEndian ? high : low;
        bytes += pBigEndian ? low : high;
    }
    return bytes;
}

/// Reads the file in chunks that overlap by the longest needle, so that no occurrence is split. pStep answers
/// each chunk; it gives True to stop.
bool ReadChunks(HANDLE pFile, size_t pOverlap, const std::function<bool(std::string_view)>& pStep)
{
    // The kept tail is at most pOverlap bytes, so a full chunk always fits behind it.
    std::vector<char> buffer(cChunkSize + pOverlap);
    size_t kept = 0;
    for (;;) {
        DWORD read = 0;
        if (!::ReadFile(pFile, buffer.data() + kept, static_cast<DWORD>(cChunkSize), &read, nullptr))
            return false;
        // The end of the file: the kept tail was already searched as part of the chunk before.
        if (read == 0)
            return false;
        const size_t filled = kept + read;
        if (pStep(std::string_view(buffer.data(), filled)))
            return true;
        // With an overlap of 12 and 1,048,576 bytes filled, the last 12 bytes move to the front
        // and the next read lands behind them.
        kept = std::min(pOverlap, filled);
        std::copy(buffer.begin() + static_cast<ptrdiff_t>(filled - kept),
                  buffer.begin() + static_cast<ptrdiff_t>(filled), buffer.begin());
    }
}

} // namespace

bool FileContainsText(std::wstring_view pPath, std::wstring_view pText) noexcept
{
    if (pText.empty())
        return true;
    try {
        TFileHandle file(::CreateFileW(TPath::GetUnicodeAPICallPath(pPath).c_str(), GENERIC_READ,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                       FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
        if (!file)
            return false;
        std::vector<std::string> needles;
        bool markRead = false;
        // UTF-8 needs at most three bytes for a UTF-16 unit and UTF-16 itself two, so four per
        // unit cover these needles.
        return ReadChunks(file.Get(), pText.size() * 4, [&](std::string_view pChunk) {
            if (!markRead) {
                // Only the first chunk starts at the beginning of the file; the same bytes at the
                // start of a later chunk are plain content.
                markRead = true;
                if (pChunk.starts_with("\xEF\xBB\xBF"))
                    needles = {ToCodePage(pText, CP_UTF8)};
                else if (pChunk.starts_with("\xFF\xFE"))
                    needles = {ToUtf16Bytes(pText, false)};
                else if (pChunk.starts_with("\xFE\xFF"))
                    needles = {ToUtf16Bytes(pText, true)};
                else
                    needles = {ToCodePage(pText, CP_ACP), ToUtf16Bytes(pText, false)};
            }
            // An empty needle would be found in every chunk, so without the check a failed
            // conversion would make every file that has content match.
            return std::any_of(needles.begin(), needles.end(), [&](const std::string& pNeedle) {
                return !pNeedle.empty() && pChunk.find(pNeedle) != std::string_view::npos;
            });
        });
    } catch (...) {
        // The function is noexcept, so an exception that left it, such as a failed allocation,
        // would end the program.
        return false;
    }
}

} // namespace zub
