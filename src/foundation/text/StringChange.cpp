// Replacing, enclosing, prefixes and suffixes of the text routines (StringUtils.h).
#include "foundation/core/Exceptions.h"
#include "foundation/text/StringUtils.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

/// pText with pNew in place of every occurrence of pOld in pSearched, from the left and without overlap; pSearched
/// is pText or a form of it of the same length whose positions stand for pText's.
std::wstring ReplacedIn(std::wstring_view pText, std::wstring_view pSearched, std::wstring_view pOld,
                        std::wstring_view pNew)
{
    if (pOld.empty())
        return std::wstring(pText);
    std::wstring result;
    size_t from = 0;
    for (size_t at = pSearched.find(pOld); at != std::wstring_view::npos; at = pSearched.find(pOld, from)) {
        result.append(pText.substr(from, at - from)).append(pNew);
        from = at + pOld.size();
    }
    return result.append(pText.substr(from));
}

/// Every occurrence of pOld in pText, found in the upper-case forms of both (the locale's where it keeps every
/// length, else ASCII), replaced by pNew.
std::wstring ReplacedIgnoringCase(std::wstring_view pText, std::wstring_view pOld, std::wstring_view pNew)
{
    std::wstring text = LocaleUpperCase(pText), old = LocaleUpperCase(pOld);
    if (text.size() != pText.size() || old.size() != pOld.size()) {
        text = AsciiUpperCase(pText);
        old = AsciiUpperCase(pOld);
    }
    return ReplacedIn(pText, text, old, pNew);
}

} // namespace

std::wstring ReplaceTextAll(std::wstring_view pText, std::wstring_view pOld, std::wstring_view pNew)
{
    return ReplacedIgnoringCase(pText, pOld, pNew);
}

void ReplaceTextInPlace(std::wstring& pText, std::wstring_view pOld, std::wstring_view pNew)
{
    pText = ReplacedIgnoringCase(pText, pOld, pNew);
}

std::wstring ReplaceOrdinalAll(std::wstring_view pText, std::wstring_view pOld, std::wstring_view pNew)
{
    return ReplacedIn(pText, pText, pOld, pNew);
}

void ReplaceAllTexts(std::wstring& pText, std::span<const std::wstring_view> pOldTexts, std::wstring_view pNewText)
{
    for (const std::wstring_view old : pOldTexts)
        ReplaceTextInPlace(pText, old, pNewText);
}

void ReplaceTextPairs(std::wstring& pText, std::span<const std::wstring_view> pOldTexts,
                      std::span<const std::wstring_view> pNewTexts)
{
    if (pOldTexts.size() != pNewTexts.size())
        throw EInvalidArgumentValue(L"pNewTexts", std::to_wstring(pNewTexts.size()),
                                    L"as many new texts as old ones expected");
    for (size_t i = 0; i < pOldTexts.size(); ++i)
        ReplaceTextInPlace(pText, pOldTexts[i], pNewTexts[i]);
}

std::wstring ReplaceLineBreaks(std::wstring_view pText, wchar_t pChar)
{
    const std::wstring single(1, pChar);
    std::wstring text = ReplaceOrdinalAll(pText, L"\r\n", single);
    text = ReplaceOrdinalAll(text, L"\r", single);
    text = ReplaceOrdinalAll(text, L"\n", single);
    if (pChar != L'\0')
        text = ReplaceOrdinalAll(text, single + single, single);
    return text;
}

std::wstring ReplaceInvalidXMLChars(std::wstring_view pText, std::wstring_view pReplacement)
{
    std::wstring text;
    text.reserve(pText.size());
    for (const wchar_t c : pText) {
        if ((c >= 0xFDD0 && c <= 0xFDEF) || c == 0xFFFE || c == 0xFFFF)
            text += pReplacement;
        else
            text += c;
    }
    return text;
}

std::wstring ReplaceRegEx(std::wstring_view pText, std::wstring_view pPattern, std::wstring_view pReplacement,
                          bool pSingleLine, bool pCaseSensitive)
{
    TRegExOption options = TRegExOption::MultiLine;
    if (!pCaseSensitive)
        options = options | TRegExOption::IgnoreCase;
    if (pSingleLine)
        options = options | TRegExOption::SingleLine;
    return TRegEx(pPattern, options).Replace(pText, pReplacement);
}

std::wstring RemoveChars(std::wstring_view pText, std::wstring_view pChars)
{
    std::wstring text;
    for (const wchar_t c : pText)
        if (pChars.find(c) == std::wstring_view::npos)
            text += c;
    return text;
}

std::wstring FormatEscapedArgs(std::wstring_view pFormat, std::span<const TFormatArg> pArgs)
{
    // One pass, so that the backslash of "\\" never starts another escape.
    std::wstring format;
    for (size_t i = 0; i < pFormat.size(); ++i) {
        const wchar_t next = i + 1 < pFormat.size() ? AsciiLower(pFormat[i + 1]) : L'\0';
        const wchar_t escaped = pFormat[i] != L'\\' ? L'\0'
                                : next == L't'      ? L'\t'
                                : next == L'r'      ? L'\r'
                                : next == L'n'      ? L'\n'
                                : next == L'\\'     ? L'\\'
                                                    : L'\0';
        if (escaped == L'\0') {
            format += pFormat[i];
            continue;
        }
        format += escaped;
        ++i;
    }
    return FormatArgs(format, pArgs);
}

std::wstring Spaces(int pCount)
{
    return pCount <= 0 ? std::wstring() : std::wstring(static_cast<size_t>(pCount), L' ');
}

std::wstring EnsureLeadingChar(std::wstring_view pText, wchar_t pChar)
{
    if (pText.empty() || pText.front() == pChar)
        return std::wstring(pText);
    return pChar + std::wstring(pText);
}

std::wstring EnsureTrailingChar(std::wstring_view pText, wchar_t pChar)
{
    if (pText.empty() || pText.back() == pChar)
        return std::wstring(pText);
    return std::wstring(pText) + pChar;
}

std::wstring EnsureEnclosingChar(std::wstring_view pText, wchar_t pChar)
{
    return EnsureTrailingChar(EnsureLeadingChar(pText, pChar), pChar);
}

std::wstring RemoveLeadingChar(std::wstring_view pText, wchar_t pChar)
{
    return std::wstring(!pText.empty() && pText.front() == pChar ? pText.substr(1) : pText);
}

std::wstring RemoveTrailingChar(std::wstring_view pText, wchar_t pChar)
{
    return std::wstring(!pText.empty() && pText.back() == pChar ? pText.substr(0, pText.size() - 1) : pText);
}

std::wstring RemoveEnclosingChar(std::wstring_view pText, wchar_t pChar)
{
    const std::wstring_view mark(&pChar, 1);
    if (!IsEnclosedBy(pText, mark))
        return std::wstring(pText);
    return pText.size() <= 1 ? std::wstring() : std::wstring(pText.substr(1, pText.size() - 2));
}

std::wstring EnsureLeadingText(std::wstring_view pText, std::wstring_view pPrefix)
{
    if (pText.empty() || StartsWithText(pText, pPrefix, false))
        return std::wstring(pText);
    return std::wstring(pPrefix) + std::wstring(pText);
}

std::wstring RemoveLeadingText(std::wstring_view pText, std::wstring_view pPrefix)
{
    if (pPrefix.empty() || !StartsWithText(pText, pPrefix, false))
        return std::wstring(pText);
    return std::wstring(pText.substr(std::min(pPrefix.size(), pText.size())));
}

std::wstring RemoveTrailingText(std::wstring_view pText, std::wstring_view pSuffix)
{
    if (pSuffix.empty() || !EndsWithText(pText, pSuffix, false))
        return std::wstring(pText);
    return std::wstring(pText.substr(0, pText.size() - pSuffix.size()));
}

std::wstring TrimLeadingText(std::wstring_view pText, std::wstring_view pPrefix)
{
    if (pPrefix.empty())
        return std::wstring(pText);
    while (pText.size() >= pPrefix.size() && StartsWithText(pText, pPrefix, false))
        pText.remove_prefix(pPrefix.size());
    return std::wstring(pText);
}

std::wstring TrimTrailingText(std::wstring_view pText, std::wstring_view pSuffix)
{
    if (pSuffix.empty())
        return std::wstring(pText);
    while (pText.size() >= pSuffix.size() && pText.ends_with(pSuffix))
        pText.remove_suffix(pSuffix.size());
    return std::wstring(pText);
}

} // namespace zub
