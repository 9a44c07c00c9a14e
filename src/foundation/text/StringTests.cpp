// Tests, searching and extracting of the text routines (StringUtils.h).
#include "foundation/text/StringUtils.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/runtime/RegEx.h"
#include "platform/runtime/TextCase.h"

namespace zub {

bool StartsWithText(std::wstring_view pText, std::wstring_view pSubText, bool pCaseSensitive)
{
    if (pSubText.empty())
        return true;
    const std::wstring_view head = pText.substr(0, pSubText.size());
    return (pCaseSensitive ? LocaleCompareStr(head, pSubText) : LocaleCompareText(head, pSubText)) == 0;
}

bool EndsWithText(std::wstring_view pText, std::wstring_view pSubText, bool pCaseSensitive) noexcept
{
    if (pSubText.size() > pText.size())
        return false;
    return pCaseSensitive ? pText.ends_with(pSubText) : EndsText(pText, pSubText);
}

bool IsEnclosedBy(std::wstring_view pText, std::wstring_view pSubText)
{
    return StartsWithText(pText, pSubText, false) && EndsWithText(pText, pSubText, false);
}

bool ContainsSubText(std::wstring_view pText, std::wstring_view pSubText, bool pIgnoreCase)
{
    if (pSubText.empty())
        return false;
    return pIgnoreCase ? LocaleFind(pText, pSubText, true) != std::wstring_view::npos
                       : pText.find(pSubText) != std::wstring_view::npos;
}

bool ContainsChar(std::wstring_view pText, wchar_t pChar) noexcept
{
    return pText.find(pChar) != std::wstring_view::npos;
}

bool ContainsAnyChar(std::wstring_view pText, std::wstring_view pChars) noexcept
{
    return pText.find_first_of(pChars) != std::wstring_view::npos;
}

bool ContainsWildcards(std::wstring_view pText) noexcept
{
    return ContainsAnyChar(pText, L"*?");
}

bool ConsistsOfChars(std::wstring_view pText, std::wstring_view pChars) noexcept
{
    return pText.find_first_not_of(pChars) == std::wstring_view::npos;
}

bool IsNumeric(std::wstring_view pText, bool pAllowSeparators)
{
    if (pText.empty())
        return false;
    std::wstring separators;
    if (pAllowSeparators) {
        const auto settings = TFormatSettings::Current();
        separators = {settings->DecimalSeparator, settings->ThousandSeparator};
    }
    std::vector<WORD> types(pText.size());
    if (!GetStringTypeW(CT_CTYPE1, pText.data(), static_cast<int>(pText.size()), types.data()))
        return false;
    for (size_t i = 0; i < pText.size(); ++i)
        if (!(types[i] & C1_DIGIT) && separators.find(pText[i]) == std::wstring::npos)
            return false;
    return true;
}

bool StringsEqual(std::wstring_view pText1, std::wstring_view pText2, uint32_t pFlags)
{
    std::wstring left(pText1), right(pText2);
    if (pFlags & cStringsEqualIgnoreQuotes) {
        left = RemoveEnclosingChar(left, L'"');
        right = RemoveEnclosingChar(right, L'"');
    }
    return (pFlags & cStringsEqualIgnoreCase) ? SameText(left, right) : left == right;
}

bool TextEquals(std::wstring_view pText1, std::wstring_view pText2, bool pIgnoreCase)
{
    return StringsEqual(pText1, pText2, pIgnoreCase ? cStringsEqualIgnoreCase : 0);
}

bool MatchesRegEx(std::wstring_view pPattern, std::wstring_view pText)
{
    return TRegEx::IsMatch(pText, pPattern, TRegExOption::IgnoreCase);
}

size_t CountChar(std::wstring_view pText, wchar_t pChar) noexcept
{
    return static_cast<size_t>(std::count(pText.begin(), pText.end(), pChar));
}

size_t CountSubText(std::wstring_view pText, std::wstring_view pSubText) noexcept
{
    if (pSubText.empty())
        return 0;
    size_t count = 0;
    for (size_t at = pText.find(pSubText); at != std::wstring_view::npos;
         at = pText.find(pSubText, at + pSubText.size()))
        ++count;
    return count;
}

size_t LastPos(std::wstring_view pText, std::wstring_view pSubText) noexcept
{
    if (pSubText.empty())
        return 0;
    const size_t at = pText.rfind(pSubText);
    return at == std::wstring_view::npos ? 0 : at + 1;
}

size_t PosText(std::wstring_view pText, std::wstring_view pSubText, size_t pOffset) noexcept
{
    if (pSubText.empty() || pOffset > pText.size())
        return 0;
    const size_t at = FindText(pText, pSubText, pOffset == 0 ? 0 : pOffset - 1);
    return at == std::wstring_view::npos ? 0 : at + 1;
}

std::wstring ExtractAfterLast(std::wstring_view pText, std::wstring_view pSubText)
{
    const size_t position = LastPos(pText, pSubText);
    if (position == 0)
        return std::wstring(pText);
    return std::wstring(pText.substr(position - 1 + pSubText.size()));
}

std::wstring ExtractBeforeNthChar(std::wstring_view pText, wchar_t pChar, int pN)
{
    size_t at = std::wstring_view::npos;
    for (int n = 0; n < std::max(pN, 1); ++n) {
        at = pText.find(pChar, at == std::wstring_view::npos ? 0 : at + 1);
        if (at == std::wstring_view::npos)
            return std::wstring(pText);
    }
    return std::wstring(pText.substr(0, at));
}

std::wstring ExtractBeforeWildcard(std::wstring_view pText)
{
    return std::wstring(pText.substr(0, pText.find_first_of(L"*?")));
}

std::wstring GetRegExGroupValue(std::wstring_view pPattern, std::wstring_view pText, size_t pGroupIndex)
{
    const TRegExMatch match = TRegEx(pPattern, TRegExOption::IgnoreCase).Match(pText);
    if (!match.Success() || pGroupIndex >= match.GroupCount())
        return {};
    return match.Group(pGroupIndex).Value;
}

} // namespace zub
