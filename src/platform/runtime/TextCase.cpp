#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

std::wstring LocaleMap(std::wstring_view pText, DWORD pFlags)
{
    if (pText.empty())
        return {};
    const int size = static_cast<int>(pText.size());
    std::wstring result(pText.size(), L'\0');
    const int length = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, pFlags | LCMAP_LINGUISTIC_CASING, pText.data(), size,
                                     result.data(), size, nullptr, nullptr, 0);
    if (length == size)
        return result;
    // Case mapping keeps the length of UTF-16 text; should the system ever disagree, ask it for the size.
    const int needed = LCMapStringEx(LOCALE_NAME_USER_DEFAULT, pFlags | LCMAP_LINGUISTIC_CASING, pText.data(), size,
                                     nullptr, 0, nullptr, nullptr, 0);
    if (needed <= 0)
        return pFlags & LCMAP_UPPERCASE ? AsciiUpperCase(pText) : AsciiLowerCase(pText);
    result.assign(static_cast<size_t>(needed), L'\0');
    LCMapStringEx(LOCALE_NAME_USER_DEFAULT, pFlags | LCMAP_LINGUISTIC_CASING, pText.data(), size, result.data(), needed,
                  nullptr, nullptr, 0);
    return result;
}

int LocaleCompare(std::wstring_view pLeft, std::wstring_view pRight, DWORD pFlags) noexcept
{
    const int result = CompareStringEx(LOCALE_NAME_USER_DEFAULT, pFlags, pLeft.data(), static_cast<int>(pLeft.size()),
                                       pRight.data(), static_cast<int>(pRight.size()), nullptr, nullptr, 0);
    if (result == 0)
        return pFlags & NORM_IGNORECASE ? CompareText(pLeft, pRight) : CompareStr(pLeft, pRight);
    return result - CSTR_EQUAL;
}

} // namespace

std::wstring AsciiUpperCase(std::wstring_view pText)
{
    std::wstring result(pText);
    for (wchar_t& c : result)
        c = AsciiUpper(c);
    return result;
}

std::wstring AsciiLowerCase(std::wstring_view pText)
{
    std::wstring result(pText);
    for (wchar_t& c : result)
        c = AsciiLower(c);
    return result;
}

int CompareStr(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return pLeft.compare(pRight);
}

int CompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    const size_t length = std::min(pLeft.size(), pRight.size());
    for (size_t i = 0; i < length; ++i) {
        const wchar_t left = AsciiUpper(pLeft[i]);
        const wchar_t right = AsciiUpper(pRight[i]);
        if (left != right)
            return left < right ? -1 : 1;
    }
    return pLeft.size() == pRight.size() ? 0 : (pLeft.size() < pRight.size() ? -1 : 1);
}

bool SameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return pLeft.size() == pRight.size() && CompareText(pLeft, pRight) == 0;
}

bool StartsText(std::wstring_view pText, std::wstring_view pPrefix) noexcept
{
    return pText.size() >= pPrefix.size() && SameText(pText.substr(0, pPrefix.size()), pPrefix);
}

bool EndsText(std::wstring_view pText, std::wstring_view pSuffix) noexcept
{
    return pText.size() >= pSuffix.size() && SameText(pText.substr(pText.size() - pSuffix.size()), pSuffix);
}

size_t FindText(std::wstring_view pText, std::wstring_view pSub, size_t pFrom) noexcept
{
    if (pFrom > pText.size() || pSub.size() > pText.size() - pFrom)
        return std::wstring_view::npos;
    for (size_t i = pFrom; i + pSub.size() <= pText.size(); ++i)
        if (SameText(pText.substr(i, pSub.size()), pSub))
            return i;
    return std::wstring_view::npos;
}

int OrdinalCompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    const int result = CompareStringOrdinal(pLeft.data(), static_cast<int>(pLeft.size()), pRight.data(),
                                            static_cast<int>(pRight.size()), TRUE);
    if (result == 0)
        return CompareText(pLeft, pRight);
    return result - CSTR_EQUAL;
}

bool OrdinalSameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return pLeft.size() == pRight.size() && OrdinalCompareText(pLeft, pRight) == 0;
}

std::wstring LocaleUpperCase(std::wstring_view pText)
{
    return LocaleMap(pText, LCMAP_UPPERCASE);
}

std::wstring LocaleLowerCase(std::wstring_view pText)
{
    return LocaleMap(pText, LCMAP_LOWERCASE);
}

int LocaleCompareStr(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return LocaleCompare(pLeft, pRight, 0);
}

int LocaleCompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return LocaleCompare(pLeft, pRight, NORM_IGNORECASE);
}

bool LocaleSameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept
{
    return LocaleCompareText(pLeft, pRight) == 0;
}

size_t LocaleFind(std::wstring_view pText, std::wstring_view pSub, bool pIgnoreCase) noexcept
{
    if (pSub.empty())
        return 0;
    if (pText.empty())
        return std::wstring_view::npos;
    SetLastError(ERROR_SUCCESS);
    const int index = FindNLSStringEx(
        LOCALE_NAME_USER_DEFAULT, FIND_FROMSTART | (pIgnoreCase ? LINGUISTIC_IGNORECASE : 0), pText.data(),
        static_cast<int>(pText.size()), pSub.data(), static_cast<int>(pSub.size()), nullptr, nullptr, nullptr, 0);
    if (index >= 0)
        return static_cast<size_t>(index);
    if (GetLastError() == ERROR_SUCCESS)
        return std::wstring_view::npos;
    // The system refused the search: compare the locale's upper case ordinally instead.
    try {
        if (!pIgnoreCase)
            return pText.find(pSub);
        return LocaleUpperCase(pText).find(LocaleUpperCase(pSub));
    } catch (...) {
        return std::wstring_view::npos;
    }
}

} // namespace zub
