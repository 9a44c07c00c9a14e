// The trimming that the text routines share: blanks and control characters at both ends. Internal to this folder.
#pragma once

#include <string_view>

namespace zub::string_detail {

constexpr bool IsBlank(wchar_t pChar) noexcept
{
    return pChar <= L' ';
}

constexpr std::wstring_view Trimmed(std::wstring_view pText) noexcept
{
    while (!pText.empty() && IsBlank(pText.front()))
        pText.remove_prefix(1);
    while (!pText.empty() && IsBlank(pText.back()))
        pText.remove_suffix(1);
    return pText;
}

} // namespace zub::string_detail
