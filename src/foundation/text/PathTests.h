// Tests on the text of a path that the whole program asks: roots, UNC and network paths, equality, extensions.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// A drive ("C:", "C:\") or a share (\\server\share with or without "\"); a bare \\server counts too.
bool IsDriveOrShareRoot(std::wstring_view pPath);
/// "\\server\share..." or "\\?\UNC\server..."; a server name alone is none.
bool IsUncPath(std::wstring_view pPath) noexcept;
/// A UNC path or a path on a remote drive.
bool IsNetworkPath(std::wstring_view pPath);
/// Starts with a drive letter, ":" and "\", or is a UNC path.
bool IsAbsolutePath(std::wstring_view pPath) noexcept;
/// The path's extension equals pExtension ("pdf" or ".pdf"), ignoring case; two empty texts are equal.
bool HasExtension(std::wstring_view pPath, std::wstring_view pExtension);
/// Equal ignoring case once one trailing delimiter is removed from each.
bool SamePath(std::wstring_view pPath1, std::wstring_view pPath2) noexcept;
/// At least three characters: a letter, ":" and "\".
bool StartsWithDriveLetter(std::wstring_view pPath) noexcept;
/// \\name with at most one trailing backslash; a server followed by a share is none.
bool IsUncServer(std::wstring_view pPath) noexcept;

} // namespace zub
