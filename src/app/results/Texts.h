// The texts of the result list that users see.
#pragma once

#include <string_view>

namespace zub::results_texts {

inline constexpr std::wstring_view cSearchingFilesAndFolders = L"Searching for files and folders ...";
inline constexpr std::wstring_view cSearchingFiles = L"Searching for files ...";
inline constexpr std::wstring_view cSearchingFolders = L"Searching for folders ...";
inline constexpr std::wstring_view cItemsFound = L"Items found";
inline constexpr std::wstring_view cFilesFound = L"Files found";
inline constexpr std::wstring_view cFoldersFound = L"Folders found";
inline constexpr std::wstring_view cSearchResults = L"Search Results: ";
inline constexpr std::wstring_view cExcluded = L"Excluded";
inline constexpr std::wstring_view cCannotOpenFile = L"Cannot open this file.";

} // namespace zub::results_texts
