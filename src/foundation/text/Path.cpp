#include "foundation/text/Path.h"

namespace zub {

namespace {

bool IsDriveLetter(wchar_t pChar) noexcept
{
    return (pChar >= L'A' && pChar <= L'Z') || (pChar >= L'a' && pChar <= L'z');
}

bool StartsWithDriveRoot(std::wstring_view pPath) noexcept
{
    return pPath.size() >= 3 && IsDriveLetter(pPath[0]) && pPath[1] == L':' && TPath::IsDelimiter(pPath[2]);
}

std::wstring CurrentDirectory()
{
    std::wstring directory(32768, L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
    return directory;
}

constexpr std::wstring_view cInvalidFileNameCharacters = L"<>:\"/\\|?*";

} // namespace

std::wstring TPath::IncludeTrailingPathDelimiter(std::wstring_view pPath)
{
    std::wstring result(pPath);
    if (result.empty() || !IsDelimiter(result.back()))
        result += cDelimiter;
    return result;
}

std::wstring TPath::ExcludeTrailingPathDelimiter(std::wstring_view pPath)
{
    std::wstring result(pPath);
    if (!result.empty() && IsDelimiter(result.back()))
        result.pop_back();
    return result;
}

bool TPath::IsRooted(std::wstring_view pPath) noexcept
{
    return (pPath.size() >= 2 && IsDriveLetter(pPath[0]) && pPath[1] == L':') ||
           (!pPath.empty() && IsDelimiter(pPath[0]));
}

std::wstring TPath::ExtractFileName(std::wstring_view pFilePath)
{
    std::wstring_view path = pFilePath;
    if (!path.empty() && IsDelimiter(path.back()) && !(path.size() == 3 && StartsWithDriveRoot(path)))
        path.remove_suffix(1);
    const size_t slash = path.find_last_of(L"\\/:");
    if (slash == std::wstring_view::npos)
        return std::wstring(path);
    return std::wstring(path.substr(slash + 1));
}

std::wstring TPath::ExtractDirectory(std::wstring_view pFilePath)
{
    const size_t slash = pFilePath.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(pFilePath.substr(0, slash));
}

std::wstring TPath::ExtractFileExt(std::wstring_view pFileName)
{
    const size_t dot = pFileName.find_last_of(L".\\/:");
    if (dot == std::wstring_view::npos || pFileName[dot] != L'.')
        return {};
    return std::wstring(pFileName.substr(dot));
}

std::wstring TPath::ChangeFileExt(std::wstring_view pFileName, std::wstring_view pExtension)
{
    const std::wstring extension = ExtractFileExt(pFileName);
    return std::wstring(pFileName.substr(0, pFileName.size() - extension.size())) + std::wstring(pExtension);
}

std::wstring TPath::Combine(std::wstring_view pBasePath, std::wstring_view pRelativePath)
{
    if (pBasePath.empty() && pRelativePath.empty())
        throw EInvalidPathException(L"Both parameters (BasePath and RelativePath) are empty.");
    if (pBasePath.size() + pRelativePath.size() >= MAX_PATH || !IsRooted(pBasePath)) {
        if (pRelativePath.empty())
            return std::wstring(pBasePath);
        if (pBasePath.empty() || IsRooted(pRelativePath))
            return std::wstring(pRelativePath);
        std::wstring_view relative = pRelativePath;
        if (relative.size() >= 2 && relative[0] == L'.' && IsDelimiter(relative[1]))
            relative.remove_prefix(2);
        if (!relative.empty() && IsDelimiter(relative[0]))
            relative.remove_prefix(1);
        return IncludeTrailingPathDelimiter(pBasePath) + std::wstring(relative);
    }
    std::wstring_view relative = pRelativePath;
    if (relative.size() >= 2 && IsDelimiter(relative[0]) && !IsDelimiter(relative[1]))
        relative.remove_prefix(1);
    std::wstring buffer(32768, L'\0');
    const std::wstring base(pBasePath), rest(relative);
    if (!PathCombineW(buffer.data(), base.c_str(), rest.c_str()))
        return IncludeTrailingPathDelimiter(base) + rest;
    buffer.resize(wcslen(buffer.c_str()));
    return buffer;
}

std::wstring TPath::RemoveRelativeParts(std::wstring_view pPath)
{
    if (pPath.size() < MAX_PATH) {
        wchar_t buffer[MAX_PATH + 1]{};
        const std::wstring path(pPath);
        if (PathCanonicalizeW(buffer, path.c_str()))
            return buffer;
        return path;
    }
    std::vector<std::wstring> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = pPath.find(L'\\', start);
        parts.emplace_back(pPath.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    size_t i = 0;
    while (i < parts.size()) {
        if (parts[i] == L".")
            parts.erase(parts.begin() + static_cast<ptrdiff_t>(i));
        else if (parts[i] == L"..") {
            parts.erase(parts.begin() + static_cast<ptrdiff_t>(i));
            if (i > 0 && !(i == 1 && parts[0].size() == 2 && parts[0][1] == L':')) {
                parts.erase(parts.begin() + static_cast<ptrdiff_t>(i - 1));
                --i;
            }
        } else
            ++i;
    }
    std::wstring result;
    for (size_t index = 0; index < parts.size(); ++index)
        result += (index ? L"\\" : L"") + parts[index];
    return result;
}

std::wstring TPath::MakeCanonic(std::wstring_view pPath)
{
    std::wstring r(pPath);
    if (r.size() >= 3 && IsDriveLetter(r[0]) && r[1] == L':' && r[2] != L'\\')
        r.insert(2, 1, L'\\');
    if (r.find(L'~') != std::wstring::npos) {
        std::wstring longName(32767, L'\0');
        const DWORD length = GetLongPathNameW(r.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
        if (length > 0 && length < longName.size()) {
            longName.resize(length);
            r = longName;
        }
    }
    if ((r.size() >= 2 && r[0] == L'\\' && r[1] == L'\\') || StartsWithDriveRoot(r))
        r = RemoveRelativeParts(r);
    else if (pPath.size() >= 2 && pPath[0] == L'\\' && pPath[1] != L'\\')
        r = RemoveRelativeParts(Combine(CurrentDirectory().substr(0, 2), r));
    else
        r = RemoveRelativeParts(Combine(CurrentDirectory(), r));
    if (r.find(L"\\\\") != std::wstring::npos) {
        const bool leading = r.starts_with(L'\\');
        std::wstring collapsed;
        for (wchar_t c : r)
            if (!(c == L'\\' && !collapsed.empty() && collapsed.back() == L'\\'))
                collapsed += c;
        if (leading)
            collapsed.insert(0, 1, L'\\');
        r = collapsed;
    }
    if (r.ends_with(L"\\*"))
        r.pop_back();
    return r;
}

std::wstring TPath::GetUnicodeAPICallPath(std::wstring_view pPath, bool pPathIsCanonic)
{
    if (pPath.size() <= cMaxShortPath)
        return std::wstring(pPath);
    std::wstring path = pPathIsCanonic ? std::wstring(pPath) : MakeCanonic(pPath);
    if (path.starts_with(L"\\\\?\\"))
        return path;
    if (path.size() < 4 || !path.starts_with(L"\\\\"))
        return L"\\\\?\\" + path;
    return L"\\\\?\\UNC\\" + path.substr(2);
}

std::wstring TPath::GetValidFileName(std::wstring_view pFileName, wchar_t pNewChar)
{
    std::wstring result;
    for (wchar_t c : pFileName) {
        if (c < 32 || cInvalidFileNameCharacters.find(c) != std::wstring_view::npos) {
            if (pNewChar)
                result += pNewChar;
        } else
            result += c;
    }
    return result;
}

std::wstring TPath::GetValidFilePath(std::wstring_view pFilepath, wchar_t pNewChar)
{
    const std::wstring parent = ExtractDirectory(pFilepath);
    const std::wstring name = ExtractFileName(pFilepath);
    if (parent.empty() && name.empty())
        return std::wstring(pFilepath);
    if (parent.empty())
        return GetValidFileName(name, pNewChar);
    return Combine(parent, GetValidFileName(name, pNewChar));
}

} // namespace zub
