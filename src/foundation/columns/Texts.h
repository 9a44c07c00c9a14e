// The texts of sizes and columns that users see: unit names, column captions and messages.
#pragma once

#include <string_view>

namespace zub::columns_text {

inline constexpr std::wstring_view cBytes = L" Bytes";
inline constexpr std::wstring_view cKilo = L" KB";
inline constexpr std::wstring_view cMega = L" MB";
inline constexpr std::wstring_view cGiga = L" GB";
inline constexpr std::wstring_view cTera = L" TB";
inline constexpr std::wstring_view cPercent = L" %";

inline constexpr std::wstring_view cSize = L"Size";
inline constexpr std::wstring_view cAllocated = L"Allocated";
inline constexpr std::wstring_view cFiles = L"Files";
inline constexpr std::wstring_view cNotAvailable = L"n/a";

inline constexpr std::wstring_view cSuDefaultCannotFormat =
    L"TSizeUnit.suDefault cannot be used to actually format a size value.";

} // namespace zub::columns_text
