// A fast search for a text inside a file of any size and any of the common encodings, and the byte search
// beneath it: Boyer-Moore-Horspool over 32 MiB chunks of a stream or a sliding 32 MiB window of a file mapping, so
// that most bytes of a file are never compared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace zub {

class IReadOnlyMemoryMappedFile;
class TStream;

/// How the file search reads the file.
enum class TOpenMode : uint8_t { omStream, omMMFile };

/// The Horspool skip of each byte value.
using TSkipArray = std::array<int32_t, 256>;

/// Any thread; one call reads one file.
class TFileSearch {
public:
    /// The size of a stream chunk and of the mapped window.
    static constexpr uint32_t cWindowSize = 32 * 1024 * 1024;

    /// The byte offset of the first occurrence of pPattern in the file (a byte-order mark counts), searched with
    /// case in the file's encoding: UTF-8 or UTF-16 by their mark, else the ANSI code page and then UTF-16 LE.
    /// 0 for an empty pattern (the file is not opened), -1 when it is absent. The platform's file-stream error when
    /// the file cannot be opened; read errors pass on.
    static int64_t Search(std::wstring_view pPattern, std::wstring_view pFileName, TOpenMode pOpenMode);

    /// The skip table of pPattern.
    static TSkipArray SkipTable(std::span<const std::byte> pPattern) noexcept;
    /// From the current window on: the file offset of the first match, -1 at the end. EAccessViolation when the
    /// mapped bytes cannot be read (the medium went away).
    static int64_t Search(std::span<const std::byte> pPattern, IReadOnlyMemoryMappedFile& pFile,
                          const TSkipArray& pSkip);
    /// From the current position on: the stream offset of the first match, -1 at the end.
    static int64_t Search(std::span<const std::byte> pPattern, TStream& pStream, const TSkipArray& pSkip);
    /// The index of the first match in the block, -1 without one; 0 for an empty pattern.
    static int64_t Search(std::span<const std::byte> pPattern, const std::byte* pData, uint64_t pDataLength,
                          const TSkipArray& pSkip) noexcept;
};

} // namespace zub
