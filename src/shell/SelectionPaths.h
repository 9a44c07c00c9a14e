// The text forms of the selection's entries: a file is its path, a folder its path with "\*" appended.
#pragma once

#include "foundation/text/Path.h"

#include <string>
#include <string_view>

namespace zub {

/// The file whose presence makes a folder a folder shortcut.
inline constexpr const wchar_t* cFolderShortcutFile = L"target.lnk";

inline bool IsFolderEntry(std::wstring_view pEntry) noexcept
{
    return pEntry.ends_with(L'*');
}

inline std::wstring WithoutFinalStar(std::wstring_view pPath)
{
    return std::wstring(IsFolderEntry(pPath) ? pPath.substr(0, pPath.size() - 1) : pPath);
}

/// The text up to and including the last "\" or ":"; '' when there is none.
inline std::wstring EntryFolderPart(std::wstring_view pPath)
{
    const size_t at = pPath.find_last_of(L"\\:");
    return at == std::wstring_view::npos ? std::wstring() : std::wstring(pPath.substr(0, at + 1));
}

/// The file or folder that an entry stands for: a folder without its "\*" and trailing backslash, a root with it.
inline std::wstring EntryObjectPath(std::wstring_view pEntry)
{
    const std::wstring path = WithoutFinalStar(pEntry);
    return TPath::IsDriveRoot(path) ? path : TPath::ExcludeTrailingPathDelimiter(path);
}

} // namespace zub
