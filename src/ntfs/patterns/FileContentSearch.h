// Whether a file holds a text, case-sensitively, in the encoding its byte-order mark names.
#pragma once

#include <string_view>

namespace zub {

/// Through a read-only mapping of the file, so that large files are not read into memory. Without a byte-order
/// mark the text is sought in the ANSI code page and then as UTF-16. An empty text is always found; a file that
/// cannot be opened or mapped gives False.
bool FileContainsText(std::wstring_view pPath, std::wstring_view pText) noexcept;

} // namespace zub
