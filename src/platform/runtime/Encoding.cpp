#include "platform/runtime/Encoding.h"

#include "platform/runtime/Utf.h"

namespace zub {

namespace {

constexpr std::byte cUtf8Mark[] = {std::byte{0xEF}, std::byte{0xBB}, std::byte{0xBF}};
constexpr std::byte cUtf16LEMark[] = {std::byte{0xFF}, std::byte{0xFE}};
constexpr std::byte cUtf16BEMark[] = {std::byte{0xFE}, std::byte{0xFF}};

bool StartsWith(std::span<const std::byte> pBytes, std::span<const std::byte> pMark) noexcept
{
    return pBytes.size() >= pMark.size() && std::equal(pMark.begin(), pMark.end(), pBytes.begin());
}

std::vector<std::byte> ToBytes(std::string_view pText)
{
    const auto bytes = AsBytes(pText);
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::optional<TEncoding> TEncoding::FromMark(std::span<const std::byte> pBytes) noexcept
{
    if (StartsWith(pBytes, cUtf8Mark))
        return Utf8(true);
    if (StartsWith(pBytes, cUtf16LEMark))
        return Utf16LE();
    if (StartsWith(pBytes, cUtf16BEMark))
        return Utf16BE();
    return std::nullopt;
}

std::wstring TEncoding::DecodeWithMark(std::span<const std::byte> pBytes, const TEncoding& pFallback, TEncoding* pUsed)
{
    const std::optional<TEncoding> marked = FromMark(pBytes);
    const TEncoding& encoding = marked ? *marked : pFallback;
    if (pUsed)
        *pUsed = encoding;
    return encoding.Decode(pBytes.subspan(marked ? marked->Mark().size() : 0));
}

unsigned TEncoding::CodePage() const noexcept
{
    return fKind == TKind::Ansi && fCodePage == 0 ? GetACP() : fCodePage;
}

std::span<const std::byte> TEncoding::Mark() const noexcept
{
    if (!fWithMark)
        return {};
    switch (fKind) {
    case TKind::Utf8:
        return cUtf8Mark;
    case TKind::Utf16LE:
        return cUtf16LEMark;
    case TKind::Utf16BE:
        return cUtf16BEMark;
    default:
        return {};
    }
}

bool TEncoding::CanEncode(std::wstring_view pText) const
{
    if (fKind != TKind::Ansi || pText.empty())
        return true;
    BOOL lost = FALSE;
    // Code pages such as UTF-7 refuse the flags and the lost flag; nothing is lost in them.
    const UINT codePage = CodePage();
    if (codePage == CP_UTF7 || codePage == CP_UTF8)
        return true;
    WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, pText.data(), static_cast<int>(pText.size()), nullptr, 0,
                        nullptr, &lost);
    return lost == FALSE;
}

std::vector<std::byte> TEncoding::Encode(std::wstring_view pText) const
{
    switch (fKind) {
    case TKind::Ansi:
        return ToBytes(ToAnsi(pText, CodePage()));
    case TKind::Utf8:
        return ToBytes(ToUtf8(pText));
    case TKind::Utf16LE:
    case TKind::Utf16BE: {
        std::vector<std::byte> bytes(pText.size() * 2);
        const bool big = fKind == TKind::Utf16BE;
        for (size_t i = 0; i < pText.size(); ++i) {
            const auto unit = static_cast<uint16_t>(pText[i]);
            bytes[2 * i + (big ? 1 : 0)] = static_cast<std::byte>(unit & 0xFF);
            bytes[2 * i + (big ? 0 : 1)] = static_cast<std::byte>(unit >> 8);
        }
        return bytes;
    }
    }
    return {};
}

std::wstring TEncoding::Decode(std::span<const std::byte> pBytes) const
{
    const std::string_view narrow(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
    switch (fKind) {
    case TKind::Ansi:
        return FromAnsi(narrow, CodePage());
    case TKind::Utf8:
        return FromUtf8(narrow);
    case TKind::Utf16LE:
    case TKind::Utf16BE: {
        const bool big = fKind == TKind::Utf16BE;
        std::wstring text(pBytes.size() / 2, L'\0');
        for (size_t i = 0; i < text.size(); ++i) {
            const auto first = static_cast<unsigned>(pBytes[2 * i]);
            const auto second = static_cast<unsigned>(pBytes[2 * i + 1]);
            text[i] = static_cast<wchar_t>(big ? (first << 8 | second) : (second << 8 | first));
        }
        // A lone last byte is half a character: it is shown as such rather than dropped in silence.
        if (pBytes.size() % 2)
            text += L'\uFFFD';
        return text;
    }
    }
    return {};
}

} // namespace zub
