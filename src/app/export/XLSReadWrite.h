// The program's workbook writer: a workbook for a file name in the format its extension names, unique and valid
// sheet names, continuation sheets when a sheet is full, and the typing of a list's cell texts as numbers with a
// number format, dates, links to paths or texts.
#pragma once

#include "app/export/Workbook.h"
#include "foundation/columns/FileFilter.h"
#include "foundation/dialogs/FileFilters.h"
#include "options/MediaSettings.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/FormatSettings.h"
#include "platform/widgets/VirtualStringTree.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zub {

/// A workbook file could not be read, or could not be written.
class EWorkbookError : public EException {
public:
    ZUB_EXCEPTION_CLASS(EWorkbookError)
    EWorkbookError(std::wstring pMessage, uint32_t pCode, std::source_location pWhere = std::source_location::current())
        : EException(std::move(pMessage), pWhere), fCode(pCode != 0 ? pCode : cUnknownFailure)
    {
    }
    /// A Windows error code, never 0.
    uint32_t Code() const noexcept { return fCode; }

private:
    /// ERROR_GEN_FAILURE: a failure whose own code was lost still counts as one.
    static constexpr uint32_t cUnknownFailure = 31;
    uint32_t fCode;
};

/// The error of a write that was cancelled: ERROR_CANCELLED.
EWorkbookError CancelledWriteError();

/// Reads what a file holds of a workbook and writes the workbook back, carrying the file's sheets over.
class IWorkbookFormat {
public:
    virtual ~IWorkbookFormat() = default;
    /// The carried sheets of pPath into pBook; EWorkbookError when the file can't be carried over without loss.
    virtual void Read(const std::wstring& pPath, TWorkbook& pBook) = 0;
    /// Writes pBook to pTarget, a new file; pSource is the file read before, or empty. A cancel raises
    /// CancelledWriteError.
    virtual void Write(const std::wstring& pSource, const std::wstring& pTarget, const TWorkbook& pBook,
                       const std::wstring& pCreator, const std::wstring& pLastModifiedBy,
                       const TWriteCancelled& pCancelled) = 0;
    /// The highest row number a sheet can hold, counted from 0.
    virtual uint32_t MaxRowCount() const noexcept = 0;
};

std::unique_ptr<IWorkbookFormat> CreateXlsxFormat();
std::unique_ptr<IWorkbookFormat> CreateXlsFormat();

class TZUBXLSReadWrite {
public:
    /// A workbook for pFilepath: ".xls" gives the older binary format, every other name the newer one. An existing
    /// non-empty file is read, so that new sheets join its sheets; one that can't be read raises EWorkbookError and
    /// is never written over. A missing file's folder is created.
    static std::unique_ptr<TZUBXLSReadWrite> CreateForFile(const std::wstring& pFilepath, const std::wstring& pAuthor);
    ~TZUBXLSReadWrite();

    static TFileFilters SaveFilters() { return {TFileFilter::ffAllFiles, TFileFilter::ffExcelSave}; }
    static TFileFilters OpenFilters() { return {TFileFilter::ffAllFiles, TFileFilter::ffExcelOpen}; }
    /// The filter texts and file-type entries of these sets for the file dialogs.
    static std::wstring SaveFilterString();
    static std::wstring OpenFilterString();
    static void SaveFilterTypes(TFileTypeItems& pFilters);
    static void OpenFilterTypes(TFileTypeItems& pFilters);

    const std::wstring& FileName() const noexcept { return fFileName; }
    bool UseExcel2007() const noexcept { return fUseExcel2007; }
    /// True writes the newer format, False the older one. The sheets of a file already read can only be written in
    /// their own format: changing it then raises EWorkbookError and keeps the format.
    void SetUseExcel2007(bool pValue);
    const std::wstring& Creator() const noexcept { return fCreator; }
    void SetCreator(std::wstring pValue) { fCreator = std::move(pValue); }
    const std::wstring& LastModifiedBy() const noexcept { return fLastModifiedBy; }
    void SetLastModifiedBy(std::wstring pValue) { fLastModifiedBy = std::move(pValue); }
    TWorkbook& Book() noexcept { return fBook; }
    uint32_t MaxRowCount() const noexcept { return fFormat->MaxRowCount(); }

    TWorksheet* GetSheetByName(std::wstring_view pSheetName) const;
    std::wstring GetUniqueSheetName(std::wstring_view pSheetNamePrefix, bool pAlwaysAddDate) const;
    std::wstring GetAlternativeSheetName(std::wstring_view pNewSheetName, int pRecursionLevel) const;
    TWorksheet& AddSheetWithUniqueName(std::wstring_view pSheetPrefix);
    TWorksheet& AddSheetWithName(std::wstring pSheetName, size_t pIndex);
    /// A full sheet continues on a new one: when pRowNo is above MaxRowCount, pSheet becomes a new sheet named
    /// after the first (at index 0, or with pAppendToRight to the right of the ones added so far) and pRowNo 0.
    bool CheckForNewSheet(TWorksheet*& pSheet, uint32_t& pRowNo, bool pAppendToRight);
    /// Reads the workbook file: True when it holds no sheet or only empty ones (a missing or empty file holds
    /// none), False when it can't be read.
    bool IsEmpty() const;

    void Text2Cell(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet, int pDecimals)
    {
        Text2Cell(pText, pCol, pRow, pSheet, pDecimals, pCol == 0);
    }
    void Text2Cell(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet, int pDecimals,
                   bool pAssumeText);
    void AddPathAsLink(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, std::wstring_view pPath,
                       TExcelHyperLinkExportType pHyperLinkExportType, std::wstring_view pCaption);
    /// Writes to a temporary file beside the workbook and then replaces it, keeping the old file's attributes and
    /// security, so a failure or a cancel leaves the file as it was. Raises EWorkbookError (ERROR_CANCELLED when
    /// pCancelled stopped the write).
    void Write(const TWriteCancelled& pCancelled = {});
    /// Write, with any failure as False and, with pDisplayErrors, an error dialog.
    bool WriteSecure(bool pDisplayErrors);
    void SetColumnsNumberFormat(TWorksheet& pSheet, uint32_t pColumn, std::wstring_view pNumberFormat);
    /// False without change when the workbook already holds 256 or more number formats.
    bool SetCellFormat(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, std::wstring_view pNumberFormat);
    /// "0", "." and pDecimals zeros, then "%" or the unit in double quotes. A unit holding a double quote can't be
    /// put in a format: empty then, and the cell stays text.
    static std::wstring GetNumberFormat(int pDecimals, std::wstring_view pUnit);
    /// Bold, italic and a colour other than black and the window text from the style the list draws the cell in.
    void Format2Cell(const TCellStyle& pStyle, TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow);
    void SetColumnHeaderFormat(TWorksheet& pSheet, uint32_t pFirstColumn, uint32_t pFirstRow, uint32_t pLastColumn,
                               uint32_t pLastRow);
    void SetReportHeaderFormat(TWorksheet& pSheet, uint32_t pNumberOfRows, uint32_t pStartRow);
    void SetAlignment(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, THorizontalAlignment pHorizontal,
                      TVerticalAlignment pVertical);
    /// Fits the width of the first pCount columns to their texts.
    void AutoWidthColumns(TWorksheet& pSheet, uint32_t pCount);

private:
    TZUBXLSReadWrite(std::wstring pFileName, std::unique_ptr<IWorkbookFormat> pFormat, bool pUseExcel2007);
    /// Changes the format of a cell by pChange.
    template <class TChange>
    void ChangeFormat(TWorksheet& pSheet, uint32_t pColumn, uint32_t pRow, TChange&& pChange);
    bool SetNumber(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet, int pDecimals);
    bool SetDate(std::wstring_view pText, uint32_t pCol, uint32_t pRow, TWorksheet& pSheet);

    std::wstring fFileName;
    std::unique_ptr<IWorkbookFormat> fFormat;
    bool fUseExcel2007;
    bool fExisted = false;
    std::wstring fCreator;
    std::wstring fLastModifiedBy;
    TWorkbook fBook;
    int fSheetCount = 0;
    /// The locale's formats when the workbook was made; a thousands separator equal to the decimal one is off.
    TFormatSettings fSettings;
    /// The formats of a date and of a date with time in a cell of the default format.
    std::optional<uint32_t> fDateFormats[2];
    /// Drive ("C:") or share ("\\\\SERVER\\SHARE") to whether it lies on this computer.
    std::map<std::wstring, bool> fLocalRoots;
    /// Decimals and unit to the format of a number in a cell of the default format.
    std::map<std::pair<int, std::wstring>, uint32_t> fUnitFormats;
    /// The dates of recent cell texts: a list shows few distinct days.
    std::map<std::wstring, double, std::less<>> fRecentDates;
};

/// The address of a hyperlink to a path: "file:///C:/a/b.txt" or "file://server/share/b.txt", with "%" and "#"
/// escaped.
std::wstring FileUrl(std::wstring_view pPath);

/// Text put into a workbook: characters XML can't hold (controls other than TAB, CR and LF, lone surrogates,
/// U+FFFE, U+FFFF) become "?".
std::wstring WorkbookText(std::wstring_view pText);

} // namespace zub
