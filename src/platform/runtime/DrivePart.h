// The drive part of a path: the letter and colon of a drive path, or the server and share of a UNC path.
#pragma once

#include <string_view>

namespace zub {

/// "C:\dir\file" gives "C:"; "\\server\share\dir" gives "\\server\share" ("/" counts as "\" too); "\\server" gives
/// "\\server"; a relative path or "\dir" gives the empty text. The result is a view into pPath.
std::wstring_view ExtractFileDrive(std::wstring_view pPath) noexcept;

} // namespace zub
