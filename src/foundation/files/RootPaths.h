// Recognises every spelling of a drive or share root, which the deletion routines must never empty unasked.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// "\", "X:", "X:\", "X:/", "\\?\X:\", "\\.\X:", "\\server", "\\server\share\", "\\?\UNC\server\share" and the like.
/// "\\?\Volume{GUID}\" too. The text is taken as it stands: "." and ".." must be resolved first (see
/// ResolveDeletionPath). An empty path is none: callers refuse it before asking.
bool IsAnyRootSpelling(std::wstring_view pPath) noexcept;

/// The absolute form of a folder to be deleted, "." and ".." resolved against the current directory, so that the
/// root test sees what the walk will enter; '' for an empty path or one holding "*" or "?", which the listing
/// would take for a mask.
std::wstring ResolveDeletionPath(std::wstring_view pPath);

} // namespace zub
