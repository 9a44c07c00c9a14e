// Path algebra on the text of a path: taking paths apart, combining them, the canonical form, the long-path form that
// the Unicode file functions need above 247 characters, and how two paths relate.
#pragma once

#include "foundation/core/Exceptions.h"

#include <span>
#include <string>
#include <string_view>

namespace zub {

/// A path operation that cannot produce a result.
class EInvalidPathException : public EException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidPathException)
    using EException::EException;
};

/// Every operation keeps no state and may run on any thread. Comparisons ignore ASCII case only.
class TPath {
public:
    static constexpr wchar_t cDelimiter = L'\\';
    /// Longer paths need the "\\?\" form (247, not MAX_PATH: a folder must leave room for an 8.3 name).
    static constexpr size_t cMaxShortPath = 247;

    static bool IsDelimiter(wchar_t pChar) noexcept { return pChar == L'\\' || pChar == L'/'; }
    /// Appends "\" unless the text ends with a delimiter; '' stays ''.
    static std::wstring IncludeTrailingPathDelimiter(std::wstring_view pPath);
    /// Removes one trailing delimiter.
    static std::wstring ExcludeTrailingPathDelimiter(std::wstring_view pPath);
    /// Exactly a letter, ":" and a delimiter.
    static bool IsDriveRoot(std::wstring_view pPath) noexcept;
    /// "X:" for X:..., \\server\share for a UNC path, '' for anything else.
    static std::wstring ExtractDrivePart(std::wstring_view pPath);

    // Taking paths apart.
    /// '' for a drive root or a bare server; else the text after the last delimiter (C:\a\b\ gives "b").
    static std::wstring ExtractFileName(std::wstring_view pFilePath);
    /// The text before the last delimiter (C:\f.txt gives "C:"); raises EInvalidArgumentValue for a root, a bare
    /// server or a path ending in "\".
    static std::wstring ExtractFilePath(std::wstring_view pFilePath);
    /// The text before the last delimiter, without it; '' when there is none. Never raises.
    static std::wstring ExtractDirectory(std::wstring_view pFilePath);
    /// '' for a drive root; "a\b" gives ''.
    static std::wstring GetParentFolder(std::wstring_view pPath);
    static std::wstring ExtractFullPathWithoutDrive(std::wstring_view pFileName);
    static std::wstring ExtractFullPathWithoutExtension(std::wstring_view pPath);
    /// The extension with its dot; '' when the last component has none.
    static std::wstring ExtractFileExt(std::wstring_view pFileName);
    /// The extension without its dot; '' when pMaxExtensionsLength > 0 and it is longer.
    static std::wstring ExtractFileExtension(std::wstring_view pFileName, int pMaxExtensionsLength = 0);
    static std::wstring ChangeFileExt(std::wstring_view pFileName, std::wstring_view pExtension);
    static std::wstring RemoveFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension);
    static std::wstring ReplaceFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension);
    static std::wstring EnsureFileExtension(std::wstring_view pFilePath, std::wstring_view pExtension);
    /// a\b.txt with "_1" gives a\b_1.txt.
    static std::wstring AddFileNameInFix(std::wstring_view pFileName, std::wstring_view pInFix);
    static std::wstring RemoveLeadingParentDirectories(std::wstring_view pPath, int pNumberOfParents);
    /// The drive part with "\" unless pRemoveTrailingBackslash; for "\\?\" paths the volume mount point.
    static std::wstring GetDrive(std::wstring_view pPathOrFullFileName, bool pRemoveTrailingBackslash = false);
    /// C:\a\b gives 2, "C:\" gives 0.
    static int GetDepth(std::wstring_view pPath, bool pMakeCanonic = false);
    /// \\host\share\x gives "host".
    static std::wstring GetDomain(std::wstring_view pUNCPath);
    /// pFullPath from the first (case-sensitive) occurrence of pFolder; all of it when pFolder does not occur.
    static std::wstring GetSubPath(std::wstring_view pFullPath, std::wstring_view pFolder);
    /// The leading folder without wildcards (with trailing "\"); pWildcardPart receives the rest.
    static std::wstring SplitPathWithWildcards(std::wstring_view pPath, std::wstring& pWildcardPart);
    /// A relative name for use inside archives: \\host\share gives _UNC_\host\share, C:\x gives "C\x".
    static std::wstring RemoveDriveIndicatorChar(std::wstring_view pPath);

    // Combining and converting.
    /// Joins two paths (C:\a and ..\b give C:\b); raises EInvalidPathException when both are empty.
    static std::wstring Combine(std::wstring_view pBasePath, std::wstring_view pRelativePath);
    /// Combines the first with each further path; raises EArgumentException for an empty list.
    static std::wstring Combine(std::span<const std::wstring> pPaths);
    /// An absolute, normalised form: "C:foo" gets its "\", relative parts resolve against the current directory,
    /// runs of backslashes collapse (UNC and "\\?\" prefixes survive), IPv6 hosts get their literal name, a trailing
    /// "\*" loses its "*".
    static std::wstring MakeCanonic(std::wstring_view pPath);
    /// Removes "." and ".." components; ".." never climbs above a drive or a share root.
    static std::wstring RemoveRelativeParts(std::wstring_view pPath);
    /// Up to 247 characters unchanged; longer paths canonical (a trailing "\*" mask kept, "/" made "\") with "\\?\"
    /// or "\\?\UNC\" in front.
    static std::wstring GetUnicodeAPICallPath(std::wstring_view pPath, bool pPathIsCanonic = false);
    static std::wstring RevertUnicodeAPICallPath(std::wstring_view pPath);
    /// Shortened with an ellipsis to fit pPixel pixels; unchanged when the system cannot.
    static std::wstring CompactPath(std::wstring_view pPath, unsigned pPixel);
    /// Characters that folder names cannot hold replaced by pNewChar (dropped when it is 0), blanks around
    /// delimiters and runs of delimiters removed.
    static std::wstring GetValidDirectoryPath(std::wstring_view pFolderPath, wchar_t pNewChar);
    static std::wstring MakeFilePathValid(std::wstring_view pFilepath) { return GetValidDirectoryPath(pFilepath, 0); }
    /// Characters that a file name may not hold replaced by pNewChar (dropped when it is 0); with pDos83 cut to eight
    /// characters without dots.
    static std::wstring GetValidFileName(std::wstring_view pFileName, wchar_t pNewChar, bool pDos83 = false);
    /// The folder part made valid as a folder path, the file name as a file name.
    static std::wstring GetValidFilePath(std::wstring_view pFilepath, wchar_t pNewChar);

    // Tests.
    static bool IsRelative(std::wstring_view pPath);
    static bool IsAbsolute(std::wstring_view pPath) { return !IsRelative(pPath); }
    /// Starts with "\\" or with a drive root.
    static bool IsRooted(std::wstring_view pPath) noexcept;
    /// Rooted and free of "/", "*", "?", "<", ">", "|", '"', DEL and TAB.
    static bool IsPath(std::wstring_view pString) noexcept;
    /// The character at 1-based pIndex is a delimiter; False outside the text.
    static bool IsPathDelimiter(std::wstring_view pPath, size_t pIndex) noexcept;
    static bool IsUnicodeAPICallPath(std::wstring_view pPath) noexcept;
    static bool ShareSameRoot(std::wstring_view pPath1, std::wstring_view pPath2);
    static bool ShareSameRoot(std::span<const std::wstring> pPaths);
    /// pSubPath lies strictly below pPath. With pUnifyGivenPaths a UNC path of a local share is compared in its local
    /// form once the local form can be found (see SetLocalFormResolver).
    static bool IsSubPathOf(std::wstring_view pPath, std::wstring_view pSubPath, bool pUnifyGivenPaths = true);
    static bool IsSubPathOf(std::span<const std::wstring> pPaths, std::wstring_view pSubPath);
    /// The one of two paths that contains the other (the folders of both with pPathsAreFiles).
    static bool GetSuperiorPath(std::wstring_view pPath1, std::wstring_view pPath2, bool pPathsAreFiles,
                                std::wstring& pSuperiorPath);
    /// The folder that holds all entries of the list; False with '' when two lie apart.
    static bool GetSuperiorPath(std::span<const std::wstring> pPaths, bool pPathsAreFiles, std::wstring& pSuperiorPath);

    /// The local form of a UNC path of a local share, as IsSubPathOf asks for it; set at start-up by the code that
    /// knows the shares. Without it paths are compared as they are.
    using TLocalFormResolver = std::wstring (*)(std::wstring_view pPath);
    static void SetLocalFormResolver(TLocalFormResolver pResolver) noexcept;
};

} // namespace zub
