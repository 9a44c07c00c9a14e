#include "platform/runtime/DrivePart.h"

namespace zub {

namespace {

constexpr bool IsDelimiter(wchar_t pChar) noexcept
{
    return pChar == L'\\' || pChar == L'/';
}

} // namespace

std::wstring_view ExtractFileDrive(std::wstring_view pPath) noexcept
{
    if (pPath.size() >= 2 && pPath[1] == L':')
        return pPath.substr(0, 2);
    if (pPath.size() < 2 || !IsDelimiter(pPath[0]) || !IsDelimiter(pPath[1]))
        return {};
    // Up to, not including, the delimiter after the share name.
    int delimiters = 0;
    size_t i = 2;
    for (; i < pPath.size(); ++i) {
        if (IsDelimiter(pPath[i]) && ++delimiters == 2)
            break;
    }
    return pPath.substr(0, i);
}

} // namespace zub
