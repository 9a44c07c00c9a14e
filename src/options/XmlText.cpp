#include "options/XmlText.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/TextCase.h"

#include <charconv>
#include <cmath>

namespace zub {

namespace {

constexpr wchar_t cReplacement = L'?';

bool IsHighSurrogate(wchar_t pChar) noexcept
{
    return pChar >= 0xD800 && pChar <= 0xDBFF;
}
bool IsLowSurrogate(wchar_t pChar) noexcept
{
    return pChar >= 0xDC00 && pChar <= 0xDFFF;
}

/// Walks the text by code points and hands each to pKeep or, when XML forbids it, to pReject.
template <class K, class R>
void ForEachCodePoint(std::wstring_view pText, bool pRejectNoncharacters, K&& pKeep, R&& pReject)
{
    for (size_t i = 0; i < pText.size(); ++i) {
        const wchar_t c = pText[i];
        if (IsHighSurrogate(c) && i + 1 < pText.size() && IsLowSurrogate(pText[i + 1])) {
            pKeep(pText.substr(i, 2));
            ++i;
        } else if (!IsXmlCharacter(c) || (pRejectNoncharacters && c >= 0xFDD0 && c <= 0xFDEF)) {
            pReject();
        } else {
            pKeep(pText.substr(i, 1));
        }
    }
}

template <class F>
std::wstring Filtered(std::wstring_view pText, bool pRejectNoncharacters, F&& pOnReject)
{
    std::wstring result;
    result.reserve(pText.size());
    ForEachCodePoint(
        pText, pRejectNoncharacters, [&](std::wstring_view pPiece) { result += pPiece; }, [&] { pOnReject(result); });
    return result;
}

bool IsNameStart(char32_t c) noexcept
{
    return c == L':' || c == L'_' || (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z') || (c >= 0xC0 && c <= 0xD6) ||
           (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
           (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
           (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
           (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameCharacter(char32_t c) noexcept
{
    return IsNameStart(c) || c == L'-' || c == L'.' || (c >= L'0' && c <= L'9') || c == 0xB7 ||
           (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

/// Skips from pFrom (standing on "<") past the construct's end marker; npos when it never ends.
size_t SkipPast(std::wstring_view pText, size_t pFrom, std::wstring_view pEnd) noexcept
{
    const size_t end = pText.find(pEnd, pFrom);
    return end == std::wstring_view::npos ? end : end + pEnd.size();
}

[[noreturn]] void RaiseNoNumber(std::wstring_view pText, std::wstring_view pKind)
{
    throw EConvertError(L"'" + std::wstring(pText) + L"' is not a valid " + std::wstring(pKind));
}

} // namespace

std::wstring ReplaceIllegalXmlCharacters(std::wstring_view pText)
{
    return Filtered(pText, true, [](std::wstring& pResult) { pResult += cReplacement; });
}

std::wstring RemoveIllegalXmlCharacters(std::wstring_view pText)
{
    for (const wchar_t c : pText)
        if (c < 0x20 || c >= 0xD800)
            return Filtered(pText, false, [](std::wstring&) {});
    return std::wstring(pText);
}

void AppendXmlEscaped(std::wstring& pOut, std::wstring_view pText, TXmlEscape pMode)
{
    const bool text = pMode != TXmlEscape::xeMarkup, attribute = pMode == TXmlEscape::xeAttribute;
    for (const wchar_t c : pText) {
        const wchar_t* entity = nullptr;
        switch (c) {
        case L'&':
            entity = L"&amp;";
            break;
        case L'<':
            entity = L"&lt;";
            break;
        case L'>':
            entity = L"&gt;";
            break;
        case L'\r':
            entity = text ? L"&#13;" : nullptr;
            break;
        case L'"':
            entity = attribute ? L"&quot;" : nullptr;
            break;
        case L'\n':
            entity = attribute ? L"&#10;" : nullptr;
            break;
        case L'\t':
            entity = attribute ? L"&#9;" : nullptr;
            break;
        default:
            break;
        }
        if (entity)
            pOut += entity;
        else
            pOut += c;
    }
}

std::wstring EscapeXmlText(std::wstring_view pText)
{
    if (pText.find_first_of(L"&<>") == std::wstring_view::npos)
        return std::wstring(pText);
    std::wstring result;
    result.reserve(pText.size() + 16);
    AppendXmlEscaped(result, pText, TXmlEscape::xeMarkup);
    return result;
}

bool IsXmlName(std::wstring_view pName) noexcept
{
    bool first = true, valid = !pName.empty();
    ForEachCodePoint(
        pName, false,
        [&](std::wstring_view pPiece) {
            const char32_t code =
                pPiece.size() == 2 ? 0x10000 + ((char32_t(pPiece[0]) - 0xD800) << 10) + (char32_t(pPiece[1]) - 0xDC00)
                                   : char32_t(pPiece[0]);
            valid = valid && (first ? IsNameStart(code) : IsNameCharacter(code));
            first = false;
        },
        [&] { valid = false; });
    return valid;
}

bool HasDocumentTypeDeclaration(std::wstring_view pDocument) noexcept
{
    size_t i = 0;
    while ((i = pDocument.find(L'<', i)) != std::wstring_view::npos) {
        const std::wstring_view rest = pDocument.substr(i);
        if (rest.starts_with(L"<!--"))
            i = SkipPast(pDocument, i + 4, L"-->");
        else if (rest.starts_with(L"<![CDATA["))
            i = SkipPast(pDocument, i + 9, L"]]>");
        else if (rest.starts_with(L"<?"))
            i = SkipPast(pDocument, i + 2, L"?>");
        else if (rest.size() >= 9 && StartsText(rest, L"<!DOCTYPE"))
            return true;
        else
            ++i;
        if (i == std::wstring_view::npos)
            return false;
    }
    return false;
}

std::wstring XmlFloatToText(double pValue)
{
    if (!std::isfinite(pValue))
        return FloatToStr(pValue, TFormatSettings::Invariant());
    if (pValue == 0)
        return L"0";
    // Fifteen significant digits, rounded once; the form is chosen from the rounded exponent.
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, pValue, std::chars_format::scientific, 14);
    const std::string_view scientific(buffer, end - buffer);
    const size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (c >= '0' && c <= '9')
            digits += c;
    const int exponent = std::stoi(std::string(scientific.substr(e + 1)));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string text = negative ? "-" : "";
    if (exponent >= -5 && exponent < 15) {
        if (exponent < 0) {
            text += "0." + std::string(size_t(-exponent - 1), '0') + digits;
        } else if (digits.size() <= size_t(exponent) + 1) {
            text += digits + std::string(size_t(exponent) + 1 - digits.size(), '0');
        } else {
            text += digits.substr(0, size_t(exponent) + 1) + "." + digits.substr(size_t(exponent) + 1);
        }
    } else {
        text += digits.substr(0, 1);
        if (digits.size() > 1)
            text += "." + digits.substr(1);
        text += "E" + std::to_string(exponent);
    }
    return std::wstring(text.begin(), text.end());
}

double XmlTextToFloat(std::wstring_view pText)
{
    const auto settings = TFormatSettings::Current();
    std::wstring text(pText);
    if (settings->DecimalSeparator != L'.')
        std::replace(text.begin(), text.end(), L'.', settings->DecimalSeparator);
    const std::optional<double> value = TryStrToFloat(text, *settings);
    if (!value)
        RaiseNoNumber(pText, L"floating point value");
    return *value;
}

bool XmlTextToBool(std::wstring_view pText)
{
    if (SameText(pText, L"True"))
        return true;
    if (SameText(pText, L"False"))
        return false;
    if (const std::optional<double> number = TryStrToFloat(pText, TFormatSettings::Invariant()))
        return *number != 0;
    RaiseNoNumber(pText, L"Boolean value");
}

} // namespace zub
