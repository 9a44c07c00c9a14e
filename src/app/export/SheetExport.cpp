/*
 * Copies the rows of a tree into worksheet cells and carries one workbook file from opening to
 * writing. SaveToExcelFile opens or makes the book, adds a sheet and has CopyToExcelSheet fill it.
 * Write is called only after the whole copy has succeeded, so a cancel among the rows leaves
 * before it. Workbook failures arrive as EWorkbookError, and Fail either shows them or raises them
 * again with the final text.
 */
#include "app/export/SheetExport.h"

#include "app/export/ExportTexts.h"
#include "app/export/XLSReadWrite.h"
#include "foundation/core/ApplicationInfo.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/ProgressControl.h"
#include "platform/widgets/Application.h"

#include <set>

namespace zub {

namespace {

constexpr uint32_t cSharingViolation = 32;

// Columns() lists tree column indexes, and AllColumns() is read with such an index, while the
// sheet column is simply the position in the list. With the visible columns 2 and 0, sheet column
// 0 gets the caption of tree column 2.
void WriteHeader(TZUBXLSReadWrite& pBook, TWorksheet& pSheet, const TExportSnapshot& pRows, uint32_t pRow)
{
    const auto& columns = pRows.Columns();
    for (size_t i = 0; i < columns.size(); ++i) {
        TCell& cell = pSheet.Cell(static_cast<uint32_t>(i), pRow);
        cell.Kind = TCellKind::ckString;
        cell.Text = WorkbookText(pRows.AllColumns()[columns[i]].Text);
    }
    // Without columns, size() - 1 would wrap round to a huge last column.
    if (!columns.empty())
        pBook.SetColumnHeaderFormat(pSheet, 0, pRow, static_cast<uint32_t>(columns.size() - 1), pRow);
}

/// The text of a failure to write pFilePath, with a hint when another program holds it open.
std::wstring WriteErrorText(const std::wstring& pFilePath, const EWorkbookError& pError)
{
    std::wstring text =
        std::wstring(export_texts::cExcelWriteError) + L"\"" + pFilePath + L"\". \r\n\r\n" + pError.Message();
    if (pError.Code() == cSharingViolation)
        text += L"\r\n" + std::wstring(export_texts::cExcelSharingHint);
    return text;
}

/// Shows or raises a failure; its code.
uint32_t Fail(const std::wstring& pText, uint32_t pCode, bool pDisplayErrors)
{
    // A raised failure passes by the report call around Fail, so the caller takes the code from
    // the exception.
    if (!pDisplayErrors)
        throw EWorkbookError(pText, pCode);
    TDialog::ShowError(pText, TZubDialogType::dtError, TZubDialogButtons{TZubDialogButton::dbClose},
                       TZubDialogResult::drClose);
    return pCode;
}

} // namespace

bool CopyToExcelSheet(TVirtualStringTree& pTree, TZUBXLSReadWrite& pExcelFile, TWorksheet& pSheet, bool pIncludeHeader,
                      bool pSelectedOnly, bool pExpandedOnly, IZubProgressControl* pProgressForm,
                      bool /*pDisplayErrors*/, bool pIgnoreRootNodes, bool pCheckedOnly, int pDecimals, int pTextColumn)
{
    const TSynchronousColumns synchronous;
    // A switch that is off makes its own term true, so with all four off each node passes. A
    // top-level node has no parent to be expanded: it passes the pExpandedOnly term and fails only
    // the pIgnoreRootNodes one.
    const TExportNodeFilter filter = [=](const TVirtualTreeModel& pModel, TVirtualNode pNode) {
        const TVirtualNode parent = pModel.GetParent(pNode);
        return (!pSelectedOnly || pModel.Selected(pNode)) && (!pExpandedOnly || !parent || pModel.Expanded(parent)) &&
               (!pCheckedOnly || pModel.CheckState(pNode) == TCheckState::csCheckedNormal) &&
               (!pIgnoreRootNodes || parent);
    };
    TExportSnapshot rows(pTree, pTree.VisibleColumnsInOrder(), filter);
    // A pointer, because CheckForNewSheet can move it on to the next sheet; the set remembers each
    // sheet once for the width pass at the end.
    TWorksheet* sheet = &pSheet;
    std::set<TWorksheet*> written{sheet};
    // An empty sheet starts at row 0. A LastRow of 4 gives row 5, and a negative one is taken as 0
    // and gives row 1.
    uint32_t row = sheet->IsEmpty() ? 0 : static_cast<uint32_t>(std::max<int64_t>(0, sheet->LastRow()) + 1);
    if (pIncludeHeader)
        WriteHeader(pExcelFile, *sheet, rows, row++);
    bool complete = true;
    for (size_t index = 0; index < rows.Count(); ++index) {
        for (size_t c = 0; c < rows.Columns().size(); ++c) {
            const auto column = static_cast<uint32_t>(c);
            pExcelFile.Text2Cell(rows.Text(index, c), column, row, *sheet, pDecimals, rows.Columns()[c] == pTextColumn);
            pExcelFile.Format2Cell(rows.Style(index, c), *sheet, column, row);
        }
        if (pProgressForm) {
            if (pProgressForm->IsCancelled()) {
                complete = false;
                break;
            }
            pProgressForm->StepIt();
        }
        ++row;
        // Asked after the row number has moved on, so that the next row already has its place. The
        // continuation sheet gets its header whatever pIncludeHeader says.
        if (pExcelFile.CheckForNewSheet(sheet, row, true)) {
            written.insert(sheet);
            WriteHeader(pExcelFile, *sheet, rows, row++);
        }
    }
    // Widths depend on the finished contents, so they come last, and also after a cancel.
    for (TWorksheet* each : written)
        pExcelFile.AutoWidthColumns(*each, static_cast<uint32_t>(rows.Columns().size()));
    return complete;
}

bool SaveToExcelFile(TVirtualStringTree& pTree, const std::wstring& pFilePath, bool pIncludeHeader, bool pSelectedOnly,
                     bool pExpandedOnly, IZubProgressControl* pProgressForm, bool pDisplayErrors, bool pIgnoreRootNodes,
                     bool pCheckedOnly, int pDecimals, int pTextColumn, std::wstring_view pSheetPrefix,
                     uint32_t* pErrorCode)
{
    const TWaitCursor waitCursor;
    uint32_t code = ERROR_SUCCESS;
    // Hands the code to the caller and turns it into the return value, so the two cannot disagree.
    const auto report = [&](uint32_t pCode) {
        if (pErrorCode)
            *pErrorCode = pCode;
        return pCode == ERROR_SUCCESS;
    };
    std::unique_ptr<TZUBXLSReadWrite> book;
    try {
        book = TZUBXLSReadWrite::CreateForFile(pFilePath, ApplicationTitle());
    } catch (const EWorkbookError& error) {
        const std::wstring text =
            error.Code() == cSharingViolation ? WriteErrorText(pFilePath, error) : error.Message();
        return report(Fail(text, error.Code(), pDisplayErrors));
    }
    TWorksheet& sheet = book->AddSheetWithUniqueName(pSheetPrefix);
    if (pProgressForm) {
        // With 100 nodes the maximum is 101, while the copy calls StepIt at most 100 times, so
        // filling the sheet does not use up the whole range.
        pProgressForm->SetMax(static_cast<int>(pTree.Model().TotalCount() + 1));
        pProgressForm->Show();
    }
    // Closes the display on each way out from here on, an exception from Fail included.
    struct TCloser {
        IZubProgressControl* Progress;
        ~TCloser()
        {
            if (Progress) {
                Progress->Close();
                Progress->SetMax(0);
            }
        }
    } closer{pProgressForm};
    if (!CopyToExcelSheet(pTree, *book, sheet, pIncludeHeader, pSelectedOnly, pExpandedOnly, pProgressForm,
                          pDisplayErrors, pIgnoreRootNodes, pCheckedOnly, pDecimals, pTextColumn))
        return report(ERROR_CANCELLED);
    // Asked between rows and while the file is compressed; the display goes on answering, so that its Cancel button
    // can be clicked.
    TWriteCancelled cancelled;
    if (pProgressForm)
        cancelled = [pProgressForm] {
            pProgressForm->StepBy(0);
            return pProgressForm->IsCancelled();
        };
    try {
        book->Write(cancelled);
    } catch (const EWorkbookError& error) {
        // A cancel while writing also comes as an EWorkbookError. It is sorted out first, so that
        // it brings up no error dialog.
        if (error.Code() == ERROR_CANCELLED)
            return report(ERROR_CANCELLED);
        code = Fail(WriteErrorText(pFilePath, error), error.Code(), pDisplayErrors);
    }
    return report(code);
}

} // namespace zub
