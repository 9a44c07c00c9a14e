// Texts from the string table of the program's resources, with the built-in text as fallback.
#pragma once

#include <string>
#include <string_view>

namespace zub {

/// String pId of pModule's string table (the program's own when nullptr); pFallback when the table has no such
/// string or it is empty.
std::wstring LoadResString(unsigned pId, std::wstring_view pFallback = {}, HMODULE pModule = nullptr);

} // namespace zub
