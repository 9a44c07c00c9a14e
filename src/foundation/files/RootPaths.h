// Recognises every spelling of a drive or share root, which the deletion routines must never empty unasked.
#pragma once

#include <string_view>

namespace zub {

/// "\", "X:", "X:\", "X:/", "\\?\X:\", "\\.\X:", "\\server", "\\server\share\", "\\?\UNC\server\share" and the like.
/// An empty path is none: callers refuse it before asking.
bool IsAnyRootSpelling(std::wstring_view pPath) noexcept;

} // namespace zub
