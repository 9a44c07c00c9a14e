#include "foundation/files/RootPaths.h"

#include "foundation/text/Path.h"

#include <algorithm>

namespace zub {

namespace {

bool StartsWithIgnoringCase(std::wstring_view pText, std::wstring_view pPrefix) noexcept
{
    if (pText.size() < pPrefix.size())
        return false;
    for (size_t index = 0; index < pPrefix.size(); ++index) {
        wchar_t a = pText[index], b = pPrefix[index];
        if (a == L'/')
            a = L'\\';
        if (a >= L'a' && a <= L'z')
            a = static_cast<wchar_t>(a - L'a' + L'A');
        if (b >= L'a' && b <= L'z')
            b = static_cast<wchar_t>(b - L'a' + L'A');
        if (a != b)
            return false;
    }
    return true;
}

bool IsDriveLetter(wchar_t pChar) noexcept
{
    return (pChar >= L'A' && pChar <= L'Z') || (pChar >= L'a' && pChar <= L'z');
}

/// pPath without its "." components; a "\\?\" or "\\.\" prefix stays.
std::wstring WithoutDotComponents(std::wstring pPath)
{
    const size_t start = pPath.starts_with(L"\\\\?\\") || pPath.starts_with(L"\\\\.\\") ? 3 : 0;
    for (size_t at; (at = pPath.find(L"\\.\\", start)) != std::wstring::npos;)
        pPath.erase(at, 2);
    if (pPath.size() > start + 2 && pPath.ends_with(L"\\."))
        pPath.pop_back();
    return pPath;
}

} // namespace

bool IsAnyRootSpelling(std::wstring_view pPath) noexcept
{
    if (pPath.empty())
        return false;
    bool unc = false;
    bool device = false;
    if (StartsWithIgnoringCase(pPath, L"\\\\?\\UNC\\")) {
        pPath.remove_prefix(8);
        unc = true;
    } else if (StartsWithIgnoringCase(pPath, L"\\\\?\\") || StartsWithIgnoringCase(pPath, L"\\\\.\\")) {
        pPath.remove_prefix(4);
        device = true;
    } else if (pPath.size() >= 2 && TPath::IsDelimiter(pPath[0]) && TPath::IsDelimiter(pPath[1])) {
        pPath.remove_prefix(2);
        unc = true;
    }
    while (!pPath.empty() && TPath::IsDelimiter(pPath.back()))
        pPath.remove_suffix(1);
    if (unc) {
        // A server alone or a server with one share: nothing of it may go unasked.
        size_t parts = 0;
        bool inPart = false;
        for (wchar_t c : pPath) {
            if (TPath::IsDelimiter(c))
                inPart = false;
            else if (!inPart) {
                inPart = true;
                ++parts;
            }
        }
        return parts <= 2;
    }
    // Below "\\?\" a single name ("Volume{GUID}", "C:") is a whole volume.
    if (device)
        return std::ranges::none_of(pPath, TPath::IsDelimiter);
    // "\" alone is the current drive's root; "X:" stands for the drive as a whole.
    return pPath.empty() || (pPath.size() == 2 && IsDriveLetter(pPath[0]) && pPath[1] == L':');
}

std::wstring ResolveDeletionPath(std::wstring_view pPath)
{
    std::wstring_view body = pPath;
    if (StartsWithIgnoringCase(body, L"\\\\?\\") || StartsWithIgnoringCase(body, L"\\\\.\\"))
        body.remove_prefix(4);
    if (body.empty() || body.find_first_of(L"*?") != std::wstring_view::npos)
        return {};
    std::wstring path(pPath);
    std::ranges::replace(path, L'/', L'\\');
    // The shell's canonical form leaves some "." components standing ("C:\."), so they are removed before and after.
    return WithoutDotComponents(TPath::MakeCanonic(WithoutDotComponents(std::move(path))));
}

} // namespace zub
