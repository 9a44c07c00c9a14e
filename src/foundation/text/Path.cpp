/*
 * Takes Windows paths apart, joins, cleans and compares them as text, and asks the system where a
 * current directory, a long name, a mount point or the canonical form of a short path is needed.
 * Many functions rest on a few: ExtractDrivePart and GetDrive find the root, and GetParentFolder
 * climbs one level at a time. MakeCanonic makes a path absolute and resolves its relative parts,
 * which has to happen before GetUnicodeAPICallPath puts the long-path prefix in front. The
 * sub-path tests can first translate paths through gLocalFormResolver, the only state shared
 * between calls.
 */
#include "foundation/text/Path.h"

#include "foundation/text/IpAddress.h"
#include "foundation/text/PathTests.h"
#include "platform/runtime/TextCase.h"

#include <atomic>

namespace zub {

namespace {

constexpr std::wstring_view cLongPathPrefix = L"\\\\?\\";
constexpr std::wstring_view cLongUncPrefix = L"\\\\?\\UNC\\";
constexpr std::wstring_view cIPv6LiteralSuffix = L".ipv6-literal.net";
constexpr std::wstring_view cNotAFilePath1 = L"The path \"";
constexpr std::wstring_view cNotAFilePath2 = L"\" is not a path to a file. Consider using GetParentFolder() instead.";
constexpr std::wstring_view cEmptyArray = L"Array must not be empty.";

// Null until SetLocalFormResolver is called; IsSubPathOf then compares the paths as they are.
// Atomic, so it can be set while other threads compare.
std::atomic<TPath::TLocalFormResolver> gLocalFormResolver{nullptr};

bool IsDriveLetter(wchar_t pChar) noexcept
{
    return (pChar >= L'A' && pChar <= L'Z') || (pChar >= L'a' && pChar <= L'z');
}

bool StartsWithDriveRoot(std::wstring_view pPath) noexcept
{
    return pPath.size() >= 3 && TPath::IsDriveRoot(pPath.substr(0, 3));
}

bool StartsWithTwoBackslashes(std::wstring_view pPath) noexcept
{
    return pPath.starts_with(L"\\\\");
}

std::wstring CurrentDirectory()
{
    // On success the call returns the length without the terminating null, which is just the size
    // the text must be cut to.
    std::wstring directory(32768, L'\0');
    directory.resize(GetCurrentDirectoryW(static_cast<DWORD>(directory.size()), directory.data()));
    return directory;
}

std::wstring Trimmed(std::wstring_view pText)
{
    // Cuts every character up to the blank, so tabs and other control characters go as well.
    while (!pText.empty() && pText.front() <= L' ')
        pText.remove_prefix(1);
    while (!pText.empty() && pText.back() <= L' ')
        pText.remove_suffix(1);
    return std::wstring(pText);
}

std::wstring ReplaceAll(std::wstring pText, wchar_t pFrom, wchar_t pTo)
{
    for (wchar_t& c : pText)
        if (c == pFrom)
            c = pTo;
    return pText;
}

/// How many leading components ".." must never remove: the drive, or the server and share of a UNC path.
size_t ProtectedComponents(const std::vector<std::wstring_view>& pParts)
{
    // The components come from a split at "\", so the two leading backslashes of a UNC path show
    // up as two empty components.
    const auto isDrive = [](std::wstring_view pPart) { return pPart.size() == 2 && pPart[1] == L':'; };
    if (!pParts.empty() && isDrive(pParts[0]))
        return 1;
    // "\\server\share" splits into "", "", "server", "share" and keeps 4; "\\?\C:" also keeps 4,
    // while "\\?\UNC\server\share" keeps 6. The result can exceed the number of components, and
    // the caller's loop then does not run.
    if (pParts.size() >= 3 && pParts[0].empty() && pParts[1].empty()) {
        if (pParts[2] == L"?" || pParts[2] == L".") {
            if (pParts.size() >= 4 && SameText(pParts[3], L"UNC"))
                return 6;
            return 4;
        }
        return 4;
    }
    return 0;
}

/// "\\host\..." with an IPv6 host: the host gets its literal name, which the file functions accept.
std::wstring RewriteIPv6Host(std::wstring pPath)
{
    if (!StartsWithTwoBackslashes(pPath))
        return pPath;
    // For a path that ends after the host, find gives npos, and the minimum turns that into the
    // path's length, so the substr at the end yields an empty rest.
    const size_t hostEnd = std::min(pPath.find(L'\\', 2), pPath.size());
    const std::wstring host = pPath.substr(2, hostEnd - 2);
    if (!IsValidIPv6Address(host))
        return pPath;
    // A colon cannot stand in a host name within a path, so each one becomes "-" before the suffix
    // is added.
    return L"\\\\" + ReplaceAll(host, L':', L'-') + std::wstring(cIPv6LiteralSuffix) + pPath.substr(hostEnd);
}

bool ContainsWildcard(std::wstring_view pPath) noexcept
{
    // The "?" of the long-path prefix is no wildcard and must not be found by the search below.
    while (pPath.starts_with(cLongPathPrefix))
        pPath.remove_prefix(cLongPathPrefix.size());
    return pPath.find_first_of(L"*?") != std::wstring_view::npos;
}

} // namespace

void TPath::SetLocalFormResolver(TLocalFormResolver pResolver) noexcept
{
    gLocalFormResolver.store(pResolver);
}

std::wstring TPath::IncludeTrailingPathDelimiter(std::wstring_view pPath)
{
    std::wstring result(pPath);
    if (!result.empty() && !IsDelimiter(result.back()))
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

bool TPath::IsDriveRoot(std::wstring_view pPath) noexcept
{
    return pPath.size() == 3 && IsDriveLetter(pPath[0]) && pPath[1] == L':' && IsDelimiter(pPath[2]);
}

std::wstring TPath::ExtractDrivePart(std::wstring_view pPath)
{
    // A drive is returned without its backslash: "C:\dir" gives "C:".
    if (pPath.size() >= 2 && IsDriveLetter(pPath[0]) && pPath[1] == L':')
        return std::wstring(pPath.substr(0, 2));
    if (!StartsWithTwoBackslashes(pPath))
        return {};
    // Server and share: up to the backslash after the share, or the end without a trailing backslash.
    const size_t afterServer = pPath.find(L'\\', 2);
    if (afterServer == std::wstring_view::npos)
        return std::wstring(pPath);
    const size_t afterShare = pPath.find(L'\\', afterServer + 1);
    // "\\server\" has no share and gives "\\server"; "\\server\share" is returned whole.
    if (afterShare == std::wstring_view::npos)
        return std::wstring(pPath.size() == afterServer + 1 ? pPath.substr(0, afterServer) : pPath);
    return std::wstring(pPath.substr(0, afterShare));
}

std::wstring TPath::ExtractFileName(std::wstring_view pFilePath)
{
    // Drive roots and bare servers have no name part; without this test the search below would
    // return "C:" for "C:\".
    if (IsDriveRoot(pFilePath) || IsUncServer(pFilePath))
        return {};
    std::wstring_view path = pFilePath;
    // One trailing delimiter is ignored, so "C:\a\b\" gives "b", the name of the folder.
    if (!path.empty() && IsDelimiter(path.back()))
        path.remove_suffix(1);
    const size_t slash = path.find_last_of(L"\\/");
    return std::wstring(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
}

std::wstring TPath::ExtractFilePath(std::wstring_view pFilePath)
{
    // A text that can only be a folder is refused with an exception, so callers that may hold a
    // folder use GetParentFolder.
    if (IsDriveOrShareRoot(pFilePath) || IsUncServer(pFilePath) || pFilePath.ends_with(L'\\'))
        throw EInvalidArgumentValue(std::wstring(cNotAFilePath1) + std::wstring(pFilePath) +
                                    std::wstring(cNotAFilePath2));
    std::wstring result = ExtractDirectory(pFilePath);
    return result.size() <= 1 ? std::wstring() : result;
}

std::wstring TPath::ExtractDirectory(std::wstring_view pFilePath)
{
    // The delimiter itself is dropped, so the result for "C:\file" is "C:" and not the root;
    // GetParentFolder puts the backslash back.
    const size_t slash = pFilePath.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(pFilePath.substr(0, slash));
}

std::wstring TPath::GetParentFolder(std::wstring_view pPath)
{
    if (IsDriveRoot(pPath))
        return {};
    // Without this, the parent of "C:\a\b\" would be "C:\a\b", the same folder again.
    const std::wstring p = ExcludeTrailingPathDelimiter(pPath);
    std::wstring r = ExtractDirectory(p);
    if (r.size() > 2)
        return r;
    // Two characters are what is left of a drive: "C:\a" gives "C:", which becomes "C:\". A ".."
    // is kept, as in "..\a".
    if (r.size() == 2) {
        if (r == L"..")
            return r;
        const std::wstring root = r + L"\\";
        return IsDriveRoot(root) ? root : std::wstring();
    }
    // For "\\server" only "\" remains, which is no folder, so climbing ends there with ''.
    return r == L"." ? r : std::wstring();
}

std::wstring TPath::ExtractFullPathWithoutDrive(std::wstring_view pFileName)
{
    // A single leading backslash means the root of the current drive, so only that character is
    // removed: "\dir\f" gives "dir\f".
    if (pFileName.starts_with(L'\\') && !StartsWithTwoBackslashes(pFileName))
        return std::wstring(pFileName.substr(1));
    const std::wstring drive = GetDrive(pFileName, false);
    // A path that is no longer than its root has nothing after it: "C:\" gives ''.
    if (drive.empty() || drive.size() >= pFileName.size())
        return {};
    std::wstring result(pFileName);
    const std::wstring prefix = IncludeTrailingPathDelimiter(drive);
    if (const size_t at = FindText(result, prefix); at != std::wstring::npos)
        result.erase(at, prefix.size());
    return result;
}

std::wstring TPath::ExtractFullPathWithoutExtension(std::wstring_view pPath)
{
    // Relies on ExtractFileExt returning the very end of the text, so that its length alone tells
    // where to cut.
    return std::wstring(pPath.substr(0, pPath.size() - ExtractFileExt(pPath).size()));
}

std::wstring TPath::ExtractFileExt(std::wstring_view pFileName)
{
    // The delimiters take part in the search so that a dot in a folder name does not count:
    // "a.b\c" has no extension. The result includes the dot, and "file." gives ".".
    const size_t dot = pFileName.find_last_of(L".\\/");
    if (dot == std::wstring_view::npos || pFileName[dot] != L'.')
        return {};
    return std::wstring(pFileName.substr(dot));
}

std::wstring TPath::ExtractFileExtension(std::wstring_view pFileName, int pMaxExtensionsLength)
{
    std::wstring extension = ExtractFileExt(pFileName);
    if (!extension.empty())
        extension.erase(0, 1);
    // An ending that is too long counts as part of the name: with a limit of 4, "a.backup" gives
    // ''. A limit of 0 or less switches the test off.
    if (pMaxExtensionsLength > 0 && extension.size() > static_cast<size_t>(pMaxExtensionsLength))
        return {};
    return extension;
}

std::wstring TPath::ChangeFileExt(std::wstring_view pFileName, std::wstring_view pExtension)
{
    // pExtension is appended as given and must bring its own dot, unlike in ReplaceFileExtension.
    return ExtractFullPathWithoutExtension(pFileName) + std::wstring(pExtension);
}

std::wstring TPath::RemoveFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension)
{
    // Removes only the extension named, with or without its dot: "a.txt" loses "txt" but stays
    // whole when asked for "bak".
    std::wstring extension(pExtension);
    if (!extension.starts_with(L'.'))
        extension.insert(0, 1, L'.');
    if (EndsText(pFilePath, extension))
        return std::wstring(pFilePath.substr(0, pFilePath.size() - extension.size()));
    return std::wstring(pFilePath);
}

std::wstring TPath::ReplaceFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension)
{
    // Only the last extension is replaced: "a.tar.gz" with "zip" becomes "a.tar" and then
    // "a.tar.zip".
    return EnsureFileExtension(ExtractFullPathWithoutExtension(pFilePath), pExtension);
}

std::wstring TPath::EnsureFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension)
{
    if (pFilePath.empty())
        return {};
    std::wstring wanted(pExtension);
    if (!wanted.empty() && !wanted.starts_with(L'.'))
        wanted.insert(0, 1, L'.');
    // Case is ignored and the path keeps its spelling, so "report.TXT" stays as it is when "txt"
    // is wanted.
    if (SameText(ExtractFileExt(ExcludeTrailingPathDelimiter(pFilePath)), wanted))
        return std::wstring(pFilePath);
    std::wstring result(pFilePath);
    // Trailing dots go first, or "report." with "txt" would get two dots. An empty pExtension adds
    // nothing and does not remove an extension that is there.
    while (!result.empty() && result.back() == L'.')
        result.pop_back();
    if (pExtension.empty() || pExtension.starts_with(L'.'))
        return result + std::wstring(pExtension);
    return result + L"." + std::wstring(pExtension);
}

std::wstring TPath::AddFileNameInFix(std::wstring_view pFileName, std::wstring_view pInFix)
{
    if (pInFix.empty())
        return std::wstring(pFileName);
    // The infix goes before the last extension: "a.txt" with "_1" gives "a_1.txt".
    return ExtractFullPathWithoutExtension(pFileName) + std::wstring(pInFix) + ExtractFileExt(pFileName);
}

std::wstring TPath::RemoveLeadingParentDirectories(std::wstring_view pPath, int pNumberOfParents)
{
    std::wstring path(pPath);
    for (int step = 0; step < pNumberOfParents; ++step) {
        // For a rooted path the first step takes the root away, and each later one a folder:
        // "C:\a\b" gives "a\b" after one step and "b" after two. A text without a backslash is
        // left alone.
        if (IsRooted(path))
            path = ExtractFullPathWithoutDrive(path);
        else if (const size_t slash = path.find(L'\\'); slash != std::wstring::npos)
            path.erase(0, slash + 1);
    }
    return path;
}

std::wstring TPath::GetDrive(std::wstring_view pPathOrFullFileName, bool pRemoveTrailingBackslash)
{
    // With the long-path prefix the text alone does not show the root, since a volume can also be
    // mounted in a folder; the system is asked for the mount point, and '' means it refused.
    if (StartsText(pPathOrFullFileName, cLongPathPrefix)) {
        std::wstring mountPoint(65536, L'\0');
        const std::wstring path(pPathOrFullFileName);
        if (!GetVolumePathNameW(path.c_str(), mountPoint.data(), static_cast<DWORD>(mountPoint.size())))
            return {};
        mountPoint.resize(wcslen(mountPoint.c_str()));
        return mountPoint;
    }
    std::wstring drive = ExtractDrivePart(pPathOrFullFileName);
    if (!pRemoveTrailingBackslash)
        drive += L'\\';
    return drive;
}

int TPath::GetDepth(std::wstring_view pPath, bool pMakeCanonic)
{
    const std::wstring path = ExcludeTrailingPathDelimiter(
        ExtractFullPathWithoutDrive(pMakeCanonic ? MakeCanonic(pPath) : std::wstring(pPath)));
    // The root has depth 0; "C:\a\b\" is reduced to "a\b" and has one backslash, hence depth 2.
    if (path.empty())
        return 0;
    return static_cast<int>(std::count(path.begin(), path.end(), L'\\')) + 1;
}

std::wstring TPath::GetDomain(std::wstring_view pUNCPath)
{
    if (!StartsWithTwoBackslashes(pUNCPath))
        return {};
    const size_t end = pUNCPath.find(L'\\', 2);
    // Returns the host between the leading backslashes and the next one, or to the end when no
    // share follows.
    return std::wstring(pUNCPath.substr(2, end == std::wstring_view::npos ? std::wstring_view::npos : end - 2));
}

std::wstring TPath::GetSubPath(std::wstring_view pFullPath, std::wstring_view pFolder)
{
    // A plain search for the first occurrence, with case and not bound to whole components; when
    // nothing is found the full path comes back.
    const size_t at = pFullPath.find(pFolder);
    return std::wstring(at == std::wstring_view::npos ? pFullPath : pFullPath.substr(at));
}

std::wstring TPath::SplitPathWithWildcards(std::wstring_view pPath, std::wstring& pWildcardPart)
{
    pWildcardPart.clear();
    if (!ContainsWildcard(pPath))
        return std::wstring(pPath);
    std::wstring current(pPath);
    std::wstring parent = GetParentFolder(current);
    // Climbs until the parent is free of wildcards: "C:\a*\b?\c" ends at "C:\" with "a*\b?\c" as
    // the wildcard part. The size test ends the loop should a parent ever be no shorter than its
    // path.
    while (ContainsWildcard(parent) && parent.size() < current.size()) {
        current = parent;
        parent = GetParentFolder(current);
    }
    std::wstring result = IncludeTrailingPathDelimiter(parent);
    // The wildcard part is cut by length, which works because the result is the beginning of
    // pPath, its delimiter included.
    if (result.size() < pPath.size())
        pWildcardPart = std::wstring(pPath.substr(result.size()));
    return result;
}

std::wstring TPath::RemoveDriveIndicatorChar(std::wstring_view pPath)
{
    if (pPath.empty())
        return {};
    // Exactly one delimiter is left after the marker: both "\\server\share" and "\server\share"
    // give "_UNC_\server\share".
    if (pPath[0] == L'\\' || pPath[0] == L'/') {
        std::wstring rest(pPath.substr(1));
        if (!rest.starts_with(pPath[0]))
            rest.insert(0, 1, pPath[0]);
        return L"_UNC_" + rest;
    }
    // The added delimiter lets a bare "C:" pass the test too; "C:\a" becomes "C\a", and "C:"
    // becomes "C".
    if (StartsWithDriveRoot(IncludeTrailingPathDelimiter(pPath)))
        return std::wstring(1, pPath[0]) + std::wstring(pPath.substr(2));
    return std::wstring(pPath);
}

std::wstring TPath::Combine(std::wstring_view pBasePath, std::wstring_view pRelativePath)
{
    if (pBasePath.empty() && pRelativePath.empty())
        throw EInvalidPathException(L"Both parameters (BasePath and RelativePath) are empty.");
    // PathCombineW is limited to MAX_PATH, so longer paths are joined by hand, and so are those
    // with a base that is not rooted. This branch leaves ".." in place, while PathCombineW
    // resolves it.
    if (pBasePath.size() + pRelativePath.size() >= MAX_PATH || !IsRooted(pBasePath)) {
        if (pRelativePath.empty())
            return std::wstring(pBasePath);
        // A rooted second path replaces the base, as PathCombineW would do.
        if (pBasePath.empty() || IsRooted(pRelativePath))
            return std::wstring(pRelativePath);
        std::wstring_view relative = pRelativePath;
        if (relative.size() >= 2 && relative[0] == L'.' && relative[1] == L'\\')
            relative.remove_prefix(2);
        if (relative.starts_with(L'\\'))
            relative.remove_prefix(1);
        if (pBasePath.ends_with(L'\\'))
            return std::wstring(pBasePath) + std::wstring(relative);
        return std::wstring(pBasePath) + L"\\" + std::wstring(relative);
    }
    std::wstring_view relative = pRelativePath;
    // PathCombineW would take a single leading backslash as the root of the base's drive; without
    // it "C:\a" and "\b" give "C:\a\b". Two backslashes start a UNC path and must stay.
    if (relative.size() >= 2 && relative[0] == L'\\' && relative[1] != L'\\')
        relative.remove_prefix(1);
    std::wstring buffer(32768, L'\0');
    const std::wstring base(pBasePath), rest(relative);
    if (!PathCombineW(buffer.data(), base.c_str(), rest.c_str()))
        return IncludeTrailingPathDelimiter(base) + rest;
    buffer.resize(wcslen(buffer.c_str()));
    return buffer;
}

std::wstring TPath::Combine(std::span<const std::wstring> pPaths)
{
    if (pPaths.empty())
        throw EArgumentException(std::wstring(cEmptyArray));
    std::wstring result = pPaths.front();
    // Joins from left to right, so a rooted path in the list discards all that came before it.
    for (const std::wstring& path : pPaths.subspan(1))
        result = Combine(result, path);
    return result;
}

std::wstring TPath::RemoveRelativeParts(std::wstring_view pPath)
{
    // PathCanonicalizeW handles only paths below MAX_PATH; from there on the components are
    // resolved by the loop further down.
    if (pPath.size() < MAX_PATH) {
        wchar_t buffer[MAX_PATH + 1]{};
        std::wstring path(pPath);
        if (PathCanonicalizeW(buffer, path.c_str()))
            return buffer;
        return path;
    }
    std::vector<std::wstring_view> parts;
    for (size_t start = 0;;) {
        const size_t end = pPath.find(L'\\', start);
        parts.push_back(pPath.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start));
        if (end == std::wstring_view::npos)
            break;
        start = end + 1;
    }
    const size_t kept = ProtectedComponents(parts);
    // Nothing before kept is ever removed, so ".." cannot climb above the root: "C:\..\a" gives
    // "C:\a".
    for (size_t i = kept; i < parts.size();) {
        if (parts[i] == L".")
            parts.erase(parts.begin() + static_cast<ptrdiff_t>(i));
        else if (parts[i] == L"..") {
            // In "C:\a\b\..\c" the ".." at index 3 goes, then "b" at index 2, and i steps back to
            // 2, where "c" now stands. Without the step back, a component would be skipped.
            parts.erase(parts.begin() + static_cast<ptrdiff_t>(i));
            if (i > kept) {
                parts.erase(parts.begin() + static_cast<ptrdiff_t>(i - 1));
                --i;
            }
        } else
            ++i;
    }
    std::wstring result;
    for (size_t index = 0; index < parts.size(); ++index) {
        if (index)
            result += L'\\';
        result += parts[index];
    }
    if (IsRelative(result)) {
        if (result.size() == 2 && result[1] == L':')
            result += L'\\';
        else if (!result.empty() && !result.starts_with(L'\\'))
            result.insert(0, 1, L'\\');
    }
    return result;
}

std::wstring TPath::MakeCanonic(std::wstring_view pPath)
{
    std::wstring r(pPath);
    // "C:dir" is read as "C:\dir", not as relative to the current directory of that drive.
    if (r.size() >= 3 && IsDriveLetter(r[0]) && r[1] == L':' && r[2] != L'\\')
        r.insert(2, 1, L'\\');
    // A "~" may belong to a short 8.3 name, so the system is asked for the long form. When it
    // fails, for instance because the path does not exist, the text stays as it was.
    if (r.find(L'~') != std::wstring::npos) {
        std::wstring longName(32767, L'\0');
        const DWORD length = GetLongPathNameW(r.c_str(), longName.data(), static_cast<DWORD>(longName.size()));
        if (length > 0 && length < longName.size()) {
            longName.resize(length);
            r = longName;
        }
    }
    // A rooted path is only cleaned. One leading backslash takes the drive or share of the current
    // directory, so "\dir" becomes "C:\dir" while that is on C:, and anything else is appended to
    // the current directory.
    if (StartsWithTwoBackslashes(r) || StartsWithDriveRoot(r))
        r = RemoveRelativeParts(r);
    else if (pPath.size() >= 2 && pPath[0] == L'\\' && pPath[1] != L'\\')
        r = RemoveRelativeParts(Combine(ExtractDrivePart(CurrentDirectory()), r));
    else
        r = RemoveRelativeParts(Combine(CurrentDirectory(), r));
    // Runs of backslashes shrink to one, and a UNC path then gets its second leading one back.
    // Every UNC path comes through here because of its start, so this is also where an IPv6 host
    // is rewritten.
    if (r.find(L"\\\\") != std::wstring::npos) {
        const bool leading = r.starts_with(L'\\');
        std::wstring collapsed;
        for (wchar_t c : r)
            if (!(c == L'\\' && !collapsed.empty() && collapsed.back() == L'\\'))
                collapsed += c;
        if (leading)
            collapsed.insert(0, 1, L'\\');
        r = RewriteIPv6Host(std::move(collapsed));
    }
    // Only the star goes: "C:\dir\*" gives "C:\dir\" with its backslash.
    if (r.ends_with(L"\\*"))
        r.pop_back();
    return r;
}

std::wstring TPath::GetUnicodeAPICallPath(std::wstring_view pPath, bool pPathIsCanonic)
{
    // Short paths are returned as given, neither made canonical nor prefixed.
    if (pPath.size() <= cMaxShortPath)
        return std::wstring(pPath);
    std::wstring path;
    // With pPathIsCanonic the caller vouches that the path is absolute and free of "/", "." and
    // ".."; behind the prefix the system no longer resolves them.
    if (pPathIsCanonic)
        path = std::wstring(pPath);
    else {
        // "\\?\" paths take neither "/" nor the mask that MakeCanonic drops, which the caller needs for a listing.
        path = MakeCanonic(ReplaceAll(std::wstring(pPath), L'/', L'\\'));
        if (pPath.ends_with(L"\\*") || pPath.ends_with(L"/*"))
            if (path.ends_with(L'\\'))
                path += L'*';
    }
    // A path that already has the prefix must not get a second one.
    if (path.starts_with(cLongPathPrefix))
        return path;
    if (path.size() < 4 || !StartsWithTwoBackslashes(path))
        return std::wstring(cLongPathPrefix) + path;
    // The two leading backslashes are replaced by the UNC prefix: "\\server\share" gives
    // "\\?\UNC\server\share".
    return std::wstring(cLongUncPrefix) + path.substr(2);
}

std::wstring TPath::RevertUnicodeAPICallPath(std::wstring_view pPath)
{
    if (!IsUnicodeAPICallPath(pPath))
        return std::wstring(pPath);
    // The UNC form must be tested first, as it begins with the plain prefix too, and its leading
    // backslashes have to be put back.
    if (pPath.size() >= 8 && StartsText(pPath, cLongUncPrefix))
        return L"\\\\" + std::wstring(pPath.substr(cLongUncPrefix.size()));
    return std::wstring(pPath.substr(cLongPathPrefix.size()));
}

std::wstring TPath::CompactPath(std::wstring_view pPath, unsigned pPixel)
{
    std::wstring buffer(32768, L'\0');
    // At most 32767 characters are copied, so that the buffer still ends with a null.
    const size_t length = std::min(pPath.size(), buffer.size() - 1);
    std::copy_n(pPath.begin(), length, buffer.begin());
    if (!PathCompactPathW(nullptr, buffer.data(), pPixel))
        return std::wstring(pPath);
    buffer.resize(wcslen(buffer.c_str()));
    return buffer;
}

std::wstring TPath::GetValidDirectoryPath(std::wstring_view pFolderPath, wchar_t pNewChar)
{
    // A pNewChar of 0 drops forbidden characters instead of replacing them.
    constexpr std::wstring_view invalid = L"\"*:<>?|\x7F";
    std::wstring output;
    bool lastWasDelimiter = false;
    for (size_t index = 0; index < pFolderPath.size(); ++index) {
        const wchar_t c = pFolderPath[index];
        if (c < 32 || invalid.find(c) != std::wstring_view::npos) {
            // Only the colon at index 1 can belong to a drive: with "_" the text "C:\a:b" becomes
            // "C:\a_b".
            if (c == L':' && index == 1)
                output += c;
            else if (pNewChar)
                output += pNewChar;
        } else if (IsDelimiter(c)) {
            while (!output.empty() && output.back() == L' ')
                output.pop_back();
            // A repeated delimiter is skipped except at index 1, where it is the second backslash
            // of a UNC start.
            if (!lastWasDelimiter || index == 1) {
                output += c;
                lastWasDelimiter = true;
            }
        } else if (!(c == L' ' && lastWasDelimiter && !output.empty() && IsDelimiter(output.back()))) {
            output += c;
            lastWasDelimiter = false;
        }
    }
    return Trimmed(output);
}

std::wstring TPath::GetValidFileName(std::wstring_view pFileName, wchar_t pNewChar, bool pDos83)
{
    constexpr std::wstring_view invalid = L":\\/*?<>|\"\x7F\t";
    std::wstring_view name = pFileName;
    // The cut to 8 characters comes before the replacement: "my.report.txt" is cut to "my.repor"
    // and with "_" gives "my_repor".
    if (pDos83)
        name = name.substr(0, 8);
    std::wstring result;
    for (wchar_t c : name) {
        if (c < 32 || invalid.find(c) != std::wstring_view::npos || (pDos83 && c == L'.')) {
            if (pNewChar)
                result += pNewChar;
        } else
            result += c;
    }
    return Trimmed(result);
}

std::wstring TPath::GetValidFilePath(std::wstring_view pFilepath, wchar_t pNewChar)
{
    // Folder and name are cleaned apart, because the name may hold neither a colon nor a
    // delimiter, while the folder needs them.
    const std::wstring parent = GetParentFolder(pFilepath);
    const std::wstring name = ExtractFileName(pFilepath);
    // A root such as "C:\" has neither parent nor name and is returned unchanged.
    if (parent.empty() && name.empty())
        return std::wstring(pFilepath);
    const std::wstring folder = GetValidDirectoryPath(parent, pNewChar);
    const std::wstring file = GetValidFileName(name, pNewChar, false);
    // Combine throws when both parts are empty, which happens here when cleaning leaves nothing of
    // either.
    if (folder.empty() && file.empty())
        return {};
    return Combine(folder, file);
}

bool TPath::IsRelative(std::wstring_view pPath)
{
    const std::wstring path(pPath);
    return PathIsRelativeW(path.c_str());
}

bool TPath::IsRooted(std::wstring_view pPath) noexcept
{
    // Neither "\dir" nor "C:dir" counts as rooted, since both still depend on a current drive or
    // directory.
    return StartsWithTwoBackslashes(pPath) || StartsWithDriveRoot(pPath);
}

bool TPath::IsPath(std::wstring_view pString) noexcept
{
    // The "?" in the set also rules out paths with the long-path prefix, and the "/" rules out
    // "C:/dir".
    return IsRooted(pString) && pString.find_first_of(L"/*?<>|\"\x7F\t") == std::wstring_view::npos;
}

bool TPath::IsPathDelimiter(std::wstring_view pPath, size_t pIndex) noexcept
{
    // pIndex counts from 1; 0 and values past the end give false.
    return pIndex >= 1 && pIndex <= pPath.size() && IsDelimiter(pPath[pIndex - 1]);
}

bool TPath::IsUnicodeAPICallPath(std::wstring_view pPath) noexcept
{
    return pPath.size() > 3 && pPath.starts_with(cLongPathPrefix);
}

bool TPath::ShareSameRoot(std::wstring_view pPath1, std::wstring_view pPath2)
{
    return SameText(GetDrive(pPath1, false), GetDrive(pPath2, false));
}

bool TPath::ShareSameRoot(std::span<const std::wstring> pPaths)
{
    // No path or a single one counts as sharing its root.
    if (pPaths.size() < 2)
        return true;
    // Comparing each path with the first is enough, because equal roots are equal among
    // themselves.
    return std::ranges::all_of(pPaths.subspan(1),
                               [&](const std::wstring& pPath) { return ShareSameRoot(pPaths.front(), pPath); });
}

bool TPath::IsSubPathOf(std::wstring_view pPath, std::wstring_view pSubPath, bool pUnifyGivenPaths)
{
    // An empty path or a lone delimiter is never above or below another path.
    if (ExcludeTrailingPathDelimiter(pPath).empty() || ExcludeTrailingPathDelimiter(pSubPath).empty())
        return false;
    // The trailing delimiter makes the prefix test stop at whole components: "C:\ab" is not below
    // "C:\a".
    std::wstring a = IncludeTrailingPathDelimiter(pPath);
    std::wstring b = IncludeTrailingPathDelimiter(pSubPath);
    // Only a UNC path paired with another kind needs translation, and both go through the resolver
    // so that they are compared in the same form.
    if (pUnifyGivenPaths && StartsWithTwoBackslashes(a) != StartsWithTwoBackslashes(b))
        if (const TLocalFormResolver toLocal = gLocalFormResolver.load()) {
            a = IncludeTrailingPathDelimiter(toLocal(a));
            b = IncludeTrailingPathDelimiter(toLocal(b));
        }
    // A path is not its own sub path, so equal paths give false.
    return StartsText(b, a) && !SamePath(a, b);
}

bool TPath::IsSubPathOf(std::span<const std::wstring> pPaths, std::wstring_view pSubPath)
{
    return std::ranges::any_of(pPaths, [&](const std::wstring& pPath) { return IsSubPathOf(pPath, pSubPath, true); });
}

namespace {

/// The upper of two folders, or nothing when they lie apart.
std::optional<std::wstring> SuperiorFolder(const std::wstring& pFirst, const std::wstring& pSecond)
{
    if (pFirst.empty() || pSecond.empty())
        return std::nullopt;
    // Equal folders are tested first because IsSubPathOf is false for them.
    if (SamePath(pFirst, pSecond))
        return pFirst;
    // The shorter path is the only candidate for the upper one. No common ancestor is looked for:
    // "C:\a\b" and "C:\a\c" give nothing.
    if (pFirst.size() < pSecond.size()) {
        if (TPath::IsSubPathOf(pFirst, pSecond, true))
            return pFirst;
    } else if (TPath::IsSubPathOf(pSecond, pFirst, true))
        return pSecond;
    return std::nullopt;
}

} // namespace

bool TPath::GetSuperiorPath(std::wstring_view pPath1, std::wstring_view pPath2, bool pPathsAreFiles,
                            std::wstring& pSuperiorPath)
{
    // Cleared first, so the caller finds '' whenever the result is false.
    pSuperiorPath.clear();
    if (pPath1.empty() || pPath2.empty())
        return false;
    // With pPathsAreFiles the folders of the files are compared; ExtractFilePath throws for a path
    // that ends in a backslash.
    const std::wstring first = pPathsAreFiles ? ExtractFilePath(pPath1) : std::wstring(pPath1);
    const std::wstring second = pPathsAreFiles ? ExtractFilePath(pPath2) : std::wstring(pPath2);
    const std::optional<std::wstring> superior = SuperiorFolder(first, second);
    if (!superior)
        return false;
    pSuperiorPath = *superior;
    return true;
}

bool TPath::GetSuperiorPath(std::span<const std::wstring> pPaths, bool pPathsAreFiles, std::wstring& pSuperiorPath)
{
    pSuperiorPath.clear();
    if (pPaths.empty())
        return false;
    const auto folderOf = [&](const std::wstring& pPath) { return pPathsAreFiles ? ExtractFilePath(pPath) : pPath; };
    // Starts with the first folder and keeps the upper of each pair: "C:\a\b" followed by "C:\a"
    // goes on as "C:\a". A single path yields its own folder, and the first pair that lies apart
    // ends the search with false.
    std::wstring running = folderOf(pPaths.front());
    for (const std::wstring& path : pPaths.subspan(1)) {
        const std::optional<std::wstring> superior = SuperiorFolder(running, folderOf(path));
        if (!superior)
            return false;
        running = *superior;
    }
    pSuperiorPath = running;
    return true;
}

} // namespace zub
