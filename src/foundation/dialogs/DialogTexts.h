// The texts of the program's dialogs and file types that users see.
#pragma once

#include <string_view>

namespace zub::dialogs_text {

inline constexpr std::wstring_view cHelp = L"&Help";
inline constexpr std::wstring_view cHelpDescription = L"Opens your web browser to search our Knowledge Base";
/// After the maker's host; %d the product number, %s the search text.
inline constexpr std::wstring_view cKnowledgeBaseSearch = L"/help/search?product=%d&text=%s";
inline constexpr std::wstring_view cElevationTitle = L"This task requires administrator\r\nprivileges";
inline constexpr std::wstring_view cElevationText =
    L"To perform this task, you must log on using an administrator account.";
inline constexpr std::wstring_view cDoNotShowAgain = L"&Do not show again";
inline constexpr std::wstring_view cExport = L"Export";
inline constexpr std::wstring_view cGraphic = L" Graphic ";
inline constexpr std::wstring_view cOpenAfterSaving = L"O&pen file after saving";
inline constexpr std::wstring_view cSupportedFiles = L"Supported Files";
inline constexpr std::wstring_view cAllFiles = L"All Files";
inline constexpr std::wstring_view cReplaceQuestion = L"%s already exists.\r\nDo you want to replace it?";
inline constexpr std::wstring_view cOk = L"OK";
inline constexpr std::wstring_view cCancel = L"Cancel";

} // namespace zub::dialogs_text
