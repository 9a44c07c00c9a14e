#include "foundation/text/PathTests.h"

#include "foundation/text/Path.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

std::wstring_view WithoutTrailingDelimiter(std::wstring_view pPath) noexcept
{
    if (!pPath.empty() && TPath::IsDelimiter(pPath.back()))
        pPath.remove_suffix(1);
    return pPath;
}

} // namespace

bool IsDriveOrShareRoot(std::wstring_view pPath)
{
    if (pPath.empty())
        return false;
    if (pPath.back() == L'\\')
        pPath.remove_suffix(1);
    return !pPath.empty() && TPath::ExtractDrivePart(pPath) == pPath;
}

bool IsUncPath(std::wstring_view pPath) noexcept
{
    if (pPath.size() < 3 || !pPath.starts_with(L"\\\\"))
        return false;
    if (pPath.starts_with(L"\\\\?\\"))
        return pPath.size() > 7 && StartsText(pPath.substr(4), L"UNC\\");
    return pPath.find(L'\\', 2) != std::wstring_view::npos;
}

bool IsNetworkPath(std::wstring_view pPath)
{
    if (IsUncPath(pPath))
        return true;
    const std::wstring drive = TPath::ExtractDrivePart(pPath);
    if (drive.empty())
        return false;
    return GetDriveTypeW((drive + L"\\").c_str()) == DRIVE_REMOTE;
}

bool IsAbsolutePath(std::wstring_view pPath) noexcept
{
    return StartsWithDriveLetter(pPath) || IsUncPath(pPath);
}

bool HasExtension(std::wstring_view pPath, std::wstring_view pExtension)
{
    std::wstring extension(pExtension);
    if (!extension.empty() && !extension.starts_with(L'.'))
        extension.insert(0, 1, L'.');
    return SameText(TPath::ExtractFileExt(WithoutTrailingDelimiter(pPath)), extension);
}

bool SamePath(std::wstring_view pPath1, std::wstring_view pPath2) noexcept
{
    return SameText(WithoutTrailingDelimiter(pPath1), WithoutTrailingDelimiter(pPath2));
}

bool StartsWithDriveLetter(std::wstring_view pPath) noexcept
{
    return pPath.size() >= 3 && AsciiUpper(pPath[0]) >= L'A' && AsciiUpper(pPath[0]) <= L'Z' && pPath[1] == L':' &&
           pPath[2] == L'\\';
}

bool IsUncServer(std::wstring_view pPath) noexcept
{
    if (pPath.size() <= 2 || !pPath.starts_with(L"\\\\"))
        return false;
    if (pPath.back() == L'\\')
        pPath.remove_suffix(1);
    return pPath.find(L'\\', 2) == std::wstring_view::npos;
}

} // namespace zub
