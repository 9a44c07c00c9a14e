// The result list as delimited text (text files, CSV and the clipboard): one line per row, cells between a
// separator, non-numeric cells between quotes.
#pragma once

#include "app/export/ExportRows.h"
#include "app/export/NumericText.h"

#include <string>
#include <string_view>

namespace zub {

class IZubProgressControl;
class TTextWriter;

/// Where the one rule of escaping a delimited cell lives: a numeric cell (with its unit) stands trimmed and bare,
/// every other cell between two copies of the quote text with each quote inside doubled. A cell that holds the
/// separator, the quote or a line break is never taken as numeric. Without a quote text, TAB, CR and LF become
/// blanks. With formula guarding (CSV files), a cell that a spreadsheet program would read as a formula (it begins
/// with = + - @ TAB or CR) is quoted with an apostrophe in front, unless it is a plain number.
class TDelimitedCellFormat {
public:
    TDelimitedCellFormat(std::wstring_view pSeparator, std::wstring_view pQuote, bool pGuardFormulas,
                         const TFormatSettings& pSettings);
    void AppendCell(std::wstring& pOut, std::wstring_view pText) const;
    /// A header caption is always quoted.
    void AppendCaption(std::wstring& pOut, std::wstring_view pText) const;
    const std::wstring& Separator() const noexcept { return fSeparator; }

private:
    bool NeedsQuotes(std::wstring_view pText) const noexcept;
    bool LooksLikeFormula(std::wstring_view pText) const noexcept;
    void AppendQuoted(std::wstring& pOut, std::wstring_view pText, bool pApostrophe) const;

    std::wstring fSeparator;
    std::wstring fQuote;
    bool fGuardFormulas;
    TFormatSettings fSettings;
};

/// Writes the rows of pTree as delimited text; see the export's documentation for the filter rules. True when every
/// row was written; False after a cancel (the rows so far stay written) or when no column is visible. pTitle is not
/// used here. pGuardFormulas: see TDelimitedCellFormat.
bool WriteToStream(TVirtualStringTree& pTree, TTextWriter& pStream, TVSTTextSourceType pFilter, bool pIncludeHeader,
                   bool pVisibleColumnsOnly, bool pExpandedOnly, std::wstring_view pSeparator, std::wstring_view pQuote,
                   IZubProgressControl* pProgressForm, std::wstring_view pIndentString, std::wstring_view pTitle,
                   bool pGuardFormulas = false);

/// The same text in memory, indented by two blanks a level, without title. Empty after a cancel: a partial text
/// is of no use to anyone. pCancelled, when given, tells it.
std::wstring GetAsText(TVirtualStringTree& pTree, bool pSelectedOnly, bool pIncludeHeader, bool pVisibleColumnsOnly,
                       bool pExpandedOnly, std::wstring_view pSeparator, std::wstring_view pQuote,
                       IZubProgressControl* pProgressForm, bool pCheckedOnly, bool* pCancelled = nullptr);

} // namespace zub
