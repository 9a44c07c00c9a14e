// Text encodings of files: the system's ANSI code page (or any other), UTF-8 and UTF-16 in both byte orders, with
// their byte-order marks, and the detection of a mark at the start of a file.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

/// One encoding as a small value. Decoding never fails: bytes that do not decode become U+FFFD, and characters
/// that an 8-bit code page lacks become its default character ("?").
class TEncoding {
public:
    enum class TKind { Ansi, Utf8, Utf16LE, Utf16BE };

    /// An 8-bit or multi-byte code page; 0 is the system's ANSI code page at the time of use. No mark.
    static TEncoding Ansi(unsigned pCodePage = 0) noexcept { return TEncoding(TKind::Ansi, pCodePage, false); }
    /// UTF-8 with the mark EF BB BF, or without it.
    static TEncoding Utf8(bool pWithMark = true) noexcept { return TEncoding(TKind::Utf8, 65001, pWithMark); }
    /// UTF-16 little-endian (FF FE) and big-endian (FE FF).
    static TEncoding Utf16LE() noexcept { return TEncoding(TKind::Utf16LE, 1200, true); }
    static TEncoding Utf16BE() noexcept { return TEncoding(TKind::Utf16BE, 1201, true); }

    /// The encoding whose mark begins pBytes (UTF-8, UTF-16 LE or BE), nullopt when none does.
    static std::optional<TEncoding> FromMark(std::span<const std::byte> pBytes) noexcept;
    /// Decodes pBytes by their mark, skipping it, or by pFallback when they have none; pUsed gets the encoding.
    static std::wstring DecodeWithMark(std::span<const std::byte> pBytes, const TEncoding& pFallback,
                                       TEncoding* pUsed = nullptr);

    TKind Kind() const noexcept { return fKind; }
    /// The Windows code page number; for Ansi(0) the system's ANSI code page.
    unsigned CodePage() const noexcept;
    /// The byte-order mark written before the text; empty for code pages and UTF-8 without mark.
    std::span<const std::byte> Mark() const noexcept;
    bool HasMark() const noexcept { return !Mark().empty(); }

    std::vector<std::byte> Encode(std::wstring_view pText) const;
    /// True when every character of pText survives Encode: always for UTF-8 and UTF-16; for a code page, when
    /// none becomes its default character or a look-alike.
    bool CanEncode(std::wstring_view pText) const;
    /// Decodes without looking for a mark; a mark in pBytes becomes U+FEFF.
    std::wstring Decode(std::span<const std::byte> pBytes) const;

    bool operator==(const TEncoding& pOther) const noexcept
    {
        return fKind == pOther.fKind && CodePage() == pOther.CodePage() && HasMark() == pOther.HasMark();
    }

private:
    TEncoding(TKind pKind, unsigned pCodePage, bool pWithMark) noexcept
        : fKind(pKind), fCodePage(pCodePage), fWithMark(pWithMark)
    {
    }

    TKind fKind;
    unsigned fCodePage;
    bool fWithMark;
};

/// The bytes of a narrow text, for decoding.
inline std::span<const std::byte> AsBytes(std::string_view pText) noexcept
{
    return {reinterpret_cast<const std::byte*>(pText.data()), pText.size()};
}

} // namespace zub
