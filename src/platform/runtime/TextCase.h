// Letter case of UTF-16 text: ASCII-only folding and comparison, which never depend on the user, and the user
// locale's linguistic casing, comparison and search.
#pragma once

#include <string>
#include <string_view>

namespace zub {

constexpr wchar_t AsciiUpper(wchar_t pChar) noexcept
{
    return pChar >= L'a' && pChar <= L'z' ? static_cast<wchar_t>(pChar - (L'a' - L'A')) : pChar;
}

constexpr wchar_t AsciiLower(wchar_t pChar) noexcept
{
    return pChar >= L'A' && pChar <= L'Z' ? static_cast<wchar_t>(pChar + (L'a' - L'A')) : pChar;
}

/// Only "a" to "z" change; every other character stays as it is.
std::wstring AsciiUpperCase(std::wstring_view pText);
std::wstring AsciiLowerCase(std::wstring_view pText);

/// Ordinal comparison of the code units: below 0, 0 or above 0.
int CompareStr(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
/// Ordinal comparison after mapping "a" to "z" onto "A" to "Z".
int CompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
/// Equal ignoring ASCII case.
bool SameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
bool StartsText(std::wstring_view pText, std::wstring_view pPrefix) noexcept;
bool EndsText(std::wstring_view pText, std::wstring_view pSuffix) noexcept;
/// First index of pSub at or after pFrom ignoring ASCII case; npos when absent. An empty pSub is found at pFrom.
size_t FindText(std::wstring_view pText, std::wstring_view pSub, size_t pFrom = 0) noexcept;

/// Ordinal comparison without case for every letter, by the system's case table, as the file system compares
/// names (a-umlaut equals A-umlaut, while "ss" never equals the sharp s): below 0, 0 or above 0.
int OrdinalCompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
bool OrdinalSameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;

/// The user locale's upper and lower case of every letter (a-umlaut to A-umlaut).
std::wstring LocaleUpperCase(std::wstring_view pText);
std::wstring LocaleLowerCase(std::wstring_view pText);
/// The user locale's linguistic comparison (Windows CompareStringEx): below 0, 0 or above 0.
int LocaleCompareStr(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
/// The same, ignoring case.
int LocaleCompareText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
bool LocaleSameText(std::wstring_view pLeft, std::wstring_view pRight) noexcept;
/// First index of pSub in pText by the user locale's comparison, with or without case; npos when absent.
/// An empty pSub is found at 0.
size_t LocaleFind(std::wstring_view pText, std::wstring_view pSub, bool pIgnoreCase) noexcept;

} // namespace zub
