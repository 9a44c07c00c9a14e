/*
 * Writes the rows of a tree as lines of separated cells, to a text writer or into a string.
 * WriteToStream and GetAsText each take a snapshot of the wanted rows and columns, build the cell
 * format and hand both to WriteDelimited, which passes every finished line to a sink. The format
 * decides for each cell whether it stands bare as a number or goes between quotes. A false result
 * of WriteDelimited has two causes, a cancel or rows without a visible column, and GetAsText tells
 * them apart afterwards.
 */
#include "app/export/DelimitedText.h"

#include "foundation/files/ProgressControl.h"
#include "platform/runtime/TextWriter.h"
#include "platform/runtime/TypeText.h"
#include "platform/widgets/Application.h"

namespace zub {

namespace {

constexpr std::wstring_view cLineBreak = L"\r\n";
constexpr std::wstring_view cLineBreakCharacters = L"\r\n";
constexpr std::wstring_view cFormulaStarts = L"=+-@\t\r";
constexpr std::wstring_view cClipboardIndent = L"  ";

template <class TSink>
bool WriteDelimited(TExportSnapshot& pRows, bool pIncludeHeader, bool pVisibleColumnsOnly,
                    const TDelimitedCellFormat& pFormat, IZubProgressControl* pProgressForm,
                    std::wstring_view pIndentString, TSink&& pSink)
{
    const TWaitCursor waitCursor;
    std::wstring line;
    const auto& columns = pRows.Columns();
    if (pIncludeHeader) {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line += pFormat.Separator();
            pFormat.AppendCaption(line, pRows.AllColumns()[columns[i]].Text);
        }
        // Even without columns the header gives a line break, because the test for missing columns
        // comes only after it.
        line += cLineBreak;
        pSink(line);
    }
    TExportProgress progress(pProgressForm, pRows.TotalNodes());
    // Needs at least one row: an empty list without visible columns still counts as completely
    // written.
    if (pRows.Count() > 0 && columns.empty() && pVisibleColumnsOnly)
        return false;
    for (size_t row = 0; row < pRows.Count(); ++row) {
        // Asked before a row is begun, so a cancel never leaves half a line in the sink.
        if (progress.Cancelled())
            return false;
        // The buffer still holds the header or the row before.
        line.clear();
        // The indent is put in front of the first cell, outside its quotes and without a
        // separator, so it adds no column. Level 2 with an indent of two blanks gives four blanks.
        for (unsigned level = pRows.Level(row); level > 0; --level)
            line += pIndentString;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i > 0)
                line += pFormat.Separator();
            // Text takes the position among the exported columns, whereas the captions above are
            // looked up by the column's own index, columns[i].
            pFormat.AppendCell(line, pRows.Text(row, i));
        }
        line += cLineBreak;
        pSink(line);
        // Progress is measured in nodes of the whole tree, not in exported rows, to match the
        // total given to TExportProgress.
        progress.StepTo(pRows.Ordinal(row) + 1);
    }
    // Nodes after the last exported row have not been counted yet; this brings the progress to its
    // end.
    progress.StepTo(pRows.TotalNodes());
    return true;
}

} // namespace

TDelimitedCellFormat::TDelimitedCellFormat(std::wstring_view pSeparator, std::wstring_view pQuote, bool pGuardFormulas,
                                           const TFormatSettings& pSettings)
    : fSeparator(pSeparator), fQuote(pQuote), fGuardFormulas(pGuardFormulas),
      fSettings(DelimitedNumberSettings(pSettings, pSeparator))
{
}

bool TDelimitedCellFormat::NeedsQuotes(std::wstring_view pText) const noexcept
{
    // Without a quote a TAB is blanked like a line break, so a cell holding one is never written as it stands.
    // The common case of one-character separator and quote: one pass.
    if (fSeparator.size() == 1 && fQuote.size() <= 1) {
        // Without a quote the TAB takes its place in the comparison, so one loop serves both
        // cases. It must give the same answers as the general search below.
        const wchar_t separator = fSeparator[0], quote = fQuote.empty() ? L'\t' : fQuote[0];
        for (const wchar_t c : pText)
            if (c == separator || c == quote || c == L'\r' || c == L'\n')
                return true;
        return false;
    }
    // The tests for emptiness are needed because searching for an empty text succeeds at position
    // 0, which would make every cell need quotes.
    return (!fSeparator.empty() && pText.find(fSeparator) != std::wstring_view::npos) ||
           (!fQuote.empty() && pText.find(fQuote) != std::wstring_view::npos) ||
           (fQuote.empty() && pText.find(L'\t') != std::wstring_view::npos) ||
           pText.find_first_of(cLineBreakCharacters) != std::wstring_view::npos;
}

bool TDelimitedCellFormat::LooksLikeFormula(std::wstring_view pText) const noexcept
{
    if (!fGuardFormulas || pText.empty())
        return false;
    // Leading blanks do not hide a formula: "  =A1" is recognised by its first character that is
    // not a blank. A cell of blanks alone is none.
    const size_t first = pText.find_first_not_of(L' ');
    return cFormulaStarts.find(pText[0]) != std::wstring_view::npos ||
           (first != std::wstring_view::npos && cFormulaStarts.find(pText[first]) != std::wstring_view::npos);
}

void TDelimitedCellFormat::AppendQuoted(std::wstring& pOut, std::wstring_view pText, bool pApostrophe) const
{
    if (fQuote.empty()) {
        if (pApostrophe)
            pOut += L'\'';
        // Replaced one for one, so a CR LF pair becomes two blanks. The separator is left as it
        // is, since there is no quote to enclose it.
        for (const wchar_t c : pText)
            pOut += (c == L'\t' || c == L'\r' || c == L'\n') ? L' ' : c;
        return;
    }
    pOut += fQuote;
    if (pApostrophe)
        pOut += L'\'';
    // Copies the text piece by piece and doubles each quote: a"b becomes "a""b". A quote of
    // several characters is doubled as a whole. The search moves on each time because the quote is
    // not empty here; after the last quote, the substring simply takes the rest.
    for (size_t start = 0;;) {
        const size_t quote = pText.find(fQuote, start);
        pOut += pText.substr(start, quote - start);
        if (quote == std::wstring_view::npos)
            break;
        pOut += fQuote;
        pOut += fQuote;
        start = quote + fQuote.size();
    }
    pOut += fQuote;
}

void TDelimitedCellFormat::AppendCell(std::wstring& pOut, std::wstring_view pText) const
{
    const std::wstring_view trimmed = type_text::TrimBlanks(pText);
    std::optional<TNumericText> number;
    // A number begins with a digit or a sign: one beginning with a separator (",5") would be read as another
    // number, or as none.
    const wchar_t first = trimmed.empty() ? L'\0' : trimmed[0];
    const bool mayBeNumber = (first >= L'0' && first <= L'9') || first == L'+' || first == L'-';
    // Tested on the untrimmed text and before parsing: with a comma as separator, 1,234 must be
    // quoted even if it is a valid number, or it would fall into two cells. The check of the first
    // character spares most texts the parsing.
    if (mayBeNumber && !NeedsQuotes(pText))
        number = ParseNumericText(trimmed, fSettings, TGroupRule::grInnerGroups);
    // Only a number without a unit escapes the guard. With guarding on, -5 stays bare, while -5
    // KB, if parsed as a number with a unit, is quoted with an apostrophe. With guarding off, both
    // may stand bare.
    const bool formula = LooksLikeFormula(pText) && !(number && number->Unit.empty());
    // Only a bare number loses its surrounding blanks; a quoted cell keeps its text as it was.
    if (number && !formula)
        pOut += trimmed;
    else
        AppendQuoted(pOut, pText, formula);
}

void TDelimitedCellFormat::AppendCaption(std::wstring& pOut, std::wstring_view pText) const
{
    // Captions skip the test for numbers, so a caption such as -5 gets the apostrophe when
    // guarding is on, unlike a cell with the same text.
    AppendQuoted(pOut, pText, LooksLikeFormula(pText));
}

bool WriteToStream(TVirtualStringTree& pTree, TTextWriter& pStream, TVSTTextSourceType pFilter, bool pIncludeHeader,
                   bool pVisibleColumnsOnly, bool pExpandedOnly, std::wstring_view pSeparator, std::wstring_view pQuote,
                   IZubProgressControl* pProgressForm, std::wstring_view pIndentString, std::wstring_view /*pTitle*/,
                   bool pGuardFormulas)
{
    const TSynchronousColumns synchronous;
    TExportSnapshot rows(pTree, ExportedColumns(pTree, pVisibleColumnsOnly), TextSourceFilter(pFilter, pExpandedOnly));
    const TDelimitedCellFormat format(pSeparator, pQuote, pGuardFormulas, *TFormatSettings::Current());
    return WriteDelimited(rows, pIncludeHeader, pVisibleColumnsOnly, format, pProgressForm, pIndentString,
                          [&](std::wstring_view pText) { pStream.Write(pText); });
}

std::wstring GetAsText(TVirtualStringTree& pTree, bool pSelectedOnly, bool pIncludeHeader, bool pVisibleColumnsOnly,
                       bool pExpandedOnly, std::wstring_view pSeparator, std::wstring_view pQuote,
                       IZubProgressControl* pProgressForm, bool pCheckedOnly, bool* pCancelled)
{
    // The selection wins when both flags are set; pCheckedOnly then has no effect.
    const TVSTTextSourceType source = pSelectedOnly  ? TVSTTextSourceType::tstSelected
                                      : pCheckedOnly ? TVSTTextSourceType::tstChecked
                                                     : TVSTTextSourceType::tstAll;
    const TSynchronousColumns synchronous;
    TExportSnapshot rows(pTree, ExportedColumns(pTree, pVisibleColumnsOnly), TextSourceFilter(source, pExpandedOnly));
    // Formula guarding is off here, so the text never gains an apostrophe that the list does not
    // show.
    const TDelimitedCellFormat format(pSeparator, pQuote, false, *TFormatSettings::Current());
    std::wstring text;
    // The sink collects everything in memory, which lets a cancelled run be thrown away below. A
    // stream cannot take back lines it has already been given.
    const bool complete = WriteDelimited(rows, pIncludeHeader, pVisibleColumnsOnly, format, pProgressForm,
                                         cClipboardIndent, [&](std::wstring_view pText) { text += pText; });
    // Rows without a visible column end the walk after the (empty) header line: that is the text. Only a cancel
    // gives none.
    const bool cancelled = !complete && !(rows.Count() > 0 && rows.Columns().empty());
    // Tells a cancel apart from a list that gave no text, as the returned string can be empty in
    // both cases.
    if (pCancelled)
        *pCancelled = cancelled;
    if (cancelled)
        text.clear();
    return text;
}

} // namespace zub
