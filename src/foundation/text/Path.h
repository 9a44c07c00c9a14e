// Path algebra on the text of a path: combining, the canonical form and the long-path form that the Unicode file
// functions need above 247 characters.
#pragma once

#include "foundation/core/Exceptions.h"

#include <string>
#include <string_view>

namespace zub {

/// A path operation that cannot produce a result.
class EInvalidPathException : public EZubException {
public:
    ZUB_EXCEPTION_CLASS(EInvalidPathException)
    using EZubException::EZubException;
};

class TPath {
public:
    static constexpr wchar_t cDelimiter = L'\\';
    static constexpr size_t cMaxShortPath = 247;

    static bool IsDelimiter(wchar_t pChar) noexcept { return pChar == L'\\' || pChar == L'/'; }
    static std::wstring IncludeTrailingPathDelimiter(std::wstring_view pPath);
    static std::wstring ExcludeTrailingPathDelimiter(std::wstring_view pPath);
    /// Starts with a drive ("C:") or "\\" or "\".
    static bool IsRooted(std::wstring_view pPath) noexcept;
    /// The text after the last delimiter; '' for a drive root.
    static std::wstring ExtractFileName(std::wstring_view pFilePath);
    /// The text before the last delimiter, without it; '' when there is none.
    static std::wstring ExtractDirectory(std::wstring_view pFilePath);
    /// The extension with its dot; '' when the name has none.
    static std::wstring ExtractFileExt(std::wstring_view pFileName);
    static std::wstring ChangeFileExt(std::wstring_view pFileName, std::wstring_view pExtension);

    /// Joins two paths; raises EInvalidPathException when both are empty.
    static std::wstring Combine(std::wstring_view pBasePath, std::wstring_view pRelativePath);
    /// An absolute, normalised form: "C:foo" gets its "\", relative parts resolve against the current directory,
    /// runs of backslashes collapse (UNC and "\\?\" prefixes survive), a trailing "\*" loses its "*".
    static std::wstring MakeCanonic(std::wstring_view pPath);
    /// Removes "." and ".." components.
    static std::wstring RemoveRelativeParts(std::wstring_view pPath);
    /// Up to 247 characters unchanged; longer paths canonical with "\\?\" or "\\?\UNC\" in front.
    static std::wstring GetUnicodeAPICallPath(std::wstring_view pPath, bool pPathIsCanonic = false);
    /// Characters that a file name may not hold replaced by pNewChar (dropped when it is 0).
    static std::wstring GetValidFileName(std::wstring_view pFileName, wchar_t pNewChar);
    /// The folder part kept, the file name made valid.
    static std::wstring GetValidFilePath(std::wstring_view pFilepath, wchar_t pNewChar);
};

} // namespace zub
