#include "app/export/TreeFileExport.h"

#include "app/export/DelimitedText.h"
#include "app/export/ExportTexts.h"
#include "app/export/MarkupFile.h"
#include "app/export/SheetExport.h"
#include "app/export/XLSReadWrite.h"
#include "foundation/dialogs/Dialog.h"
#include "foundation/files/Files.h"
#include "foundation/files/ProgressControl.h"
#include "options/CommandLineParser.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TextWriter.h"

#include <shlobj.h>

namespace zub {

namespace {

enum class TFileKind : uint8_t { fkText, fkCsv, fkHtml, fkRtf, fkSheet };

TFileKind KindOf(const std::wstring& pFileName)
{
    const size_t dot = pFileName.find_last_of(L".\\/");
    const std::wstring extension =
        dot == std::wstring::npos || pFileName[dot] != L'.' ? std::wstring() : AsciiUpperCase(pFileName.substr(dot));
    if (extension == L".XLS" || extension == L".XLSX" || extension == L".XLSM")
        return TFileKind::fkSheet;
    if (extension == L".HTM" || extension == L".HTML")
        return TFileKind::fkHtml;
    if (extension == L".RTF")
        return TFileKind::fkRtf;
    return extension == L".CSV" ? TFileKind::fkCsv : TFileKind::fkText;
}

TVTExportMode ExportMode(bool pSelectedOnly, bool pExpandedOnly, bool pCheckedOnly)
{
    if (pExpandedOnly)
        return TVTExportMode::emVisibleDueToExpansion;
    if (pSelectedOnly)
        return TVTExportMode::emSelected;
    return pCheckedOnly ? TVTExportMode::emChecked : TVTExportMode::emAll;
}

void ShowWriteError(const std::wstring& pMessage)
{
    TDialog::ShowError(pMessage, TZubDialogType::dtError, TZubDialogButtons{TZubDialogButton::dbClose},
                       TZubDialogResult::drClose);
}

/// The code of the failure just caught; never 0, since 0 would read as success.
uint32_t LastErrorOr(uint32_t pFallback)
{
    const DWORD code = GetLastError();
    return code != ERROR_SUCCESS ? code : pFallback;
}

uint32_t WriteTextFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, bool pIncludeHeader,
                       std::wstring_view pSeparator, std::wstring_view pQuote, TVSTTextSourceType pSource,
                       bool pExpandedOnly, IZubProgressControl* pProgressForm, std::wstring_view pIndentString,
                       std::wstring_view pTitle, bool pExisted, bool pCsv)
{
    TTextWriter writer(pFileName, pAppend, TEncoding::Utf8(true));
    if (!pTitle.empty() && pIncludeHeader) {
        if (pExisted)
            writer.WriteLine();
        writer.WriteLine();
        writer.WriteLine(SingleLine(pTitle));
        writer.WriteLine();
    }
    const bool complete = WriteToStream(pTree, writer, pSource, pIncludeHeader, true, pExpandedOnly, pSeparator, pQuote,
                                        pProgressForm, pIndentString, {}, pCsv);
    writer.Close();
    if (complete)
        return ERROR_SUCCESS;
    return pProgressForm && pProgressForm->IsCancelled() ? ERROR_CANCELLED : ERROR_INVALID_PARAMETER;
}

} // namespace

std::wstring SingleLine(std::wstring_view pText)
{
    std::wstring line(pText);
    for (wchar_t& c : line)
        if (c == L'\r' || c == L'\n' || c == L'\t')
            c = L' ';
    return line;
}

uint32_t ExportTreeToFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, bool pIncludeHeader,
                          std::wstring_view pSeparator, std::wstring_view pQuote, bool pSelectedOnly,
                          bool pExpandedOnly, IZubProgressControl* pProgressForm, std::wstring_view pIndentString,
                          std::wstring_view pTitle, bool pCheckedOnly)
{
    const TVTExportMode mode = ExportMode(pSelectedOnly, pExpandedOnly, pCheckedOnly);
    const TSynchronousColumns synchronous;
    std::wstring separator(pSeparator);
    if (separator == std::wstring_view(L"\0", 1))
        separator = std::wstring(1, TFormatSettings::Current()->ListSeparator);
    const bool existed = FileExistsLong(pFileName);
    const TFileKind kind = KindOf(pFileName);
    std::wstring quote(pQuote);
    if (quote.empty() && kind == TFileKind::fkCsv)
        quote = L"\"";
    const TVSTTextSourceType source = pSelectedOnly  ? TVSTTextSourceType::tstSelected
                                      : pCheckedOnly ? TVSTTextSourceType::tstChecked
                                                     : TVSTTextSourceType::tstAll;
    const bool displayErrors = !TCommandLineParser::FindSwitch(L"NOGUI");
    uint32_t result = ERROR_SUCCESS;
    try {
        switch (kind) {
        case TFileKind::fkSheet:
            SaveToExcelFile(pTree, pFileName, pIncludeHeader, pSelectedOnly, pExpandedOnly, pProgressForm,
                            displayErrors, false, pCheckedOnly, 2, 0, pTitle, &result);
            break;
        case TFileKind::fkHtml:
        case TFileKind::fkRtf:
            switch (kind == TFileKind::fkHtml ? WriteHtmlFile(pTree, pFileName, pAppend, mode, pTitle, pProgressForm)
                                              : WriteRtfFile(pTree, pFileName, pAppend, mode, pProgressForm)) {
            case TMarkupWrite::mwComplete:
                break;
            case TMarkupWrite::mwCancelled:
                result = ERROR_CANCELLED;
                break;
            case TMarkupWrite::mwNotAnRtfDocument:
                result = ERROR_INVALID_DATA;
                ShowWriteError(Format(export_texts::cNotAnRtfDocument, pFileName));
                break;
            }
            break;
        default:
            result = WriteTextFile(pTree, pFileName, pAppend, pIncludeHeader, separator, quote, source, pExpandedOnly,
                                   pProgressForm, pIndentString, pTitle, existed, kind == TFileKind::fkCsv);
        }
    } catch (const EOSError& error) {
        result = error.Code() != ERROR_SUCCESS ? error.Code() : ERROR_WRITE_FAULT;
        ShowWriteError(error.Message());
    } catch (const EWorkbookError& error) {
        // The workbook shows its own errors; one that comes here is shown only when errors are to be shown.
        result = error.Code();
        if (displayErrors)
            ShowWriteError(error.Message());
    } catch (const EStreamError& error) {
        result = LastErrorOr(ERROR_WRITE_FAULT);
        ShowWriteError(error.Message());
    }
    if (result == ERROR_SUCCESS)
        SHAddToRecentDocs(SHARD_PATHW, pFileName.c_str());
    return result;
}

} // namespace zub
