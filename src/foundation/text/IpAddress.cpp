#include "foundation/text/IpAddress.h"

namespace zub {

namespace {

bool IsHexDigit(wchar_t pChar) noexcept
{
    return (pChar >= L'0' && pChar <= L'9') || (pChar >= L'a' && pChar <= L'f') || (pChar >= L'A' && pChar <= L'F');
}

bool IsDecimalDigit(wchar_t pChar) noexcept
{
    return pChar >= L'0' && pChar <= L'9';
}

bool IsIPv4Address(std::wstring_view pText) noexcept
{
    int parts = 0;
    size_t position = 0;
    for (;;) {
        size_t digits = 0;
        int value = 0;
        while (position < pText.size() && IsDecimalDigit(pText[position]) && digits < 4) {
            value = value * 10 + (pText[position] - L'0');
            ++position;
            ++digits;
        }
        if (digits == 0 || digits > 3 || value > 255)
            return false;
        if (++parts == 4)
            return position == pText.size();
        if (position >= pText.size() || pText[position] != L'.')
            return false;
        ++position;
    }
}

} // namespace

bool IsValidIPv6Address(std::wstring_view pText) noexcept
{
    while (!pText.empty() && pText.front() == L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() == L' ')
        pText.remove_suffix(1);
    if (pText.find(L':') == std::wstring_view::npos)
        return false;
    if (const size_t zone = pText.find(L'%'); zone != std::wstring_view::npos) {
        if (zone + 1 == pText.size())
            return false;
        pText = pText.substr(0, zone);
    }
    int groups = 0;
    bool compressed = false;
    size_t position = 0;
    if (pText.starts_with(L"::")) {
        compressed = true;
        position = 2;
    } else if (pText.starts_with(L':'))
        return false;
    while (position < pText.size()) {
        size_t end = position;
        while (end < pText.size() && IsHexDigit(pText[end]))
            ++end;
        if (end < pText.size() && pText[end] == L'.') {
            // An IPv4 tail counts as two groups.
            if (!IsIPv4Address(pText.substr(position)))
                return false;
            groups += 2;
            position = pText.size();
            break;
        }
        if (end == position || end - position > 4)
            return false;
        ++groups;
        position = end;
        if (position == pText.size())
            break;
        if (pText[position] != L':')
            return false;
        ++position;
        if (position < pText.size() && pText[position] == L':') {
            if (compressed)
                return false;
            compressed = true;
            ++position;
        } else if (position == pText.size())
            return false;
    }
    return compressed ? groups < 8 : groups == 8;
}

} // namespace zub
