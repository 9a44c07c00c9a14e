// Writes the result list to a file in the format its extension names: delimited text, CSV, HTML, RTF or a
// workbook, replacing the file or continuing it.
#pragma once

#include "app/export/ExportRows.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

class IZubProgressControl;

/// 0 on success, otherwise a Windows error code: ERROR_CANCELLED after a cancel (no dialog), the failure's own code
/// after a write error, which the user has then seen in an error dialog. A pSeparator of the single character NUL
/// means the locale's list separator; a ".csv" file without quote text gets double quotes. A successful export is
/// added to the shell's recent documents.
uint32_t ExportTreeToFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, bool pIncludeHeader,
                          std::wstring_view pSeparator, std::wstring_view pQuote, bool pSelectedOnly,
                          bool pExpandedOnly, IZubProgressControl* pProgressForm, std::wstring_view pIndentString,
                          std::wstring_view pTitle, bool pCheckedOnly);

/// Replaces every line break and TAB with a blank: a title is one line.
std::wstring SingleLine(std::wstring_view pText);

} // namespace zub
