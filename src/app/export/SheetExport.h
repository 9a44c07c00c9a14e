// The result list as a sheet of a workbook: a new sheet in front of the others, numbers, dates and paths typed.
#pragma once

#include "app/export/ExportRows.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zub {

class IZubProgressControl;
class TWorksheet;
class TZUBXLSReadWrite;

/// Appends the rows to pSheet from its first free row: the header (with pIncludeHeader), then each node that
/// passes the filters, one cell per visible column in display order. A full sheet continues on a new one to the
/// right, which starts with the header. False when the progress display was cancelled (after the current row).
/// pIgnoreRootNodes leaves the top-level rows out. pTextColumn is the tree column whose texts stay texts.
bool CopyToExcelSheet(TVirtualStringTree& pTree, TZUBXLSReadWrite& pExcelFile, TWorksheet& pSheet, bool pIncludeHeader,
                      bool pSelectedOnly, bool pExpandedOnly, IZubProgressControl* pProgressForm, bool pDisplayErrors,
                      bool pIgnoreRootNodes, bool pCheckedOnly, int pDecimals, int pTextColumn);

/// Writes the rows into a new sheet of the workbook pFilePath (made when missing). False after a cancel (nothing is
/// written then) or a failure, which is shown with pDisplayErrors and otherwise raised as EWorkbookError;
/// pErrorCode, when given, receives 0, ERROR_CANCELLED or the failure's code.
bool SaveToExcelFile(TVirtualStringTree& pTree, const std::wstring& pFilePath, bool pIncludeHeader, bool pSelectedOnly,
                     bool pExpandedOnly, IZubProgressControl* pProgressForm, bool pDisplayErrors, bool pIgnoreRootNodes,
                     bool pCheckedOnly, int pDecimals, int pTextColumn, std::wstring_view pSheetPrefix,
                     uint32_t* pErrorCode = nullptr);

} // namespace zub
