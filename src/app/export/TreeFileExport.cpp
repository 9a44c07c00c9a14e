/*
 * Picks a writer by the file's extension and gives it the path chosen by a TExportTarget, which is
 * either the file itself or a draft beside it. ExportTreeToFile first settles the separator, the
 * quote and which rows are meant, then runs the writer. Returned outcomes and the three caught
 * exception types all end as one Windows error code. When a writer raises, the target is destroyed
 * uncommitted and its destructor removes the draft or the added text.
 */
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
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextCase.h"
#include "platform/runtime/TextWriter.h"

#include <shlobj.h>

namespace zub {

namespace {

// fkCsv is written by the same code as fkText, but gets a default quote and its own flag for the
// writer.
enum class TFileKind : uint8_t { fkText, fkCsv, fkHtml, fkRtf, fkSheet };

TFileKind KindOf(const std::wstring& pFileName)
{
    // Looks for the last dot or path separator together, so that a dot in a folder name does not
    // count. For C:\a.b\list the last hit is the backslash and there is no extension; for
    // C:\a.b\list.xlsx it is the dot and the result is .XLSX.
    const size_t dot = pFileName.find_last_of(L".\\/");
    const std::wstring extension =
        dot == std::wstring::npos || pFileName[dot] != L'.' ? std::wstring() : AsciiUpperCase(pFileName.substr(dot));
    if (extension == L".XLS" || extension == L".XLSX" || extension == L".XLSM")
        return TFileKind::fkSheet;
    if (extension == L".HTM" || extension == L".HTML")
        return TFileKind::fkHtml;
    if (extension == L".RTF")
        return TFileKind::fkRtf;
    // Unknown extensions and names without one become plain text.
    return extension == L".CSV" ? TFileKind::fkCsv : TFileKind::fkText;
}

// One mode has to stand for three switches, so the first that is set wins: expanded, then
// selected, then checked. Only the HTML and RTF writers use it; the text writer gets its source
// and the expanded switch separately.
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
        // A title with a line break would spread over several lines of the block, so it is
        // flattened first.
        writer.WriteLine(SingleLine(pTitle));
        writer.WriteLine();
    }
    const bool complete = WriteToStream(pTree, writer, pSource, pIncludeHeader, true, pExpandedOnly, pSeparator, pQuote,
                                        pProgressForm, pIndentString, {}, pCsv);
    // Closed before the caller's Commit, which moves the draft and needs it free.
    writer.Close();
    if (complete)
        return ERROR_SUCCESS;
    // WriteToStream tells only that it did not finish; the progress display tells whether a cancel
    // was the reason.
    return pProgressForm && pProgressForm->IsCancelled() ? ERROR_CANCELLED : ERROR_INVALID_PARAMETER;
}

/// Where an export writes, so that a file that stood there keeps every byte until the export is complete (a full
/// disk, say): a new content goes to a draft beside it that takes its place at Commit, and text added to the end of
/// a file is cut off again unless committed. A workbook keeps its sheets by itself, as the markup files keep their
/// closing texts; a read-only file is written in place, where it is refused.
class TExportTarget {
public:
    // Sorts the export into three cases. New text or markup gets a draft, and text added to an
    // existing text or CSV file gets its old length noted. In the rest, such as a workbook or
    // markup that is continued, neither is set, so Path() is the file itself and the destructor
    // leaves it alone.
    TExportTarget(const std::wstring& pPath, bool pAppend, TFileKind pKind) : fPath(pPath)
    {
        const DWORD attributes = GetFileAttributesW(ExtendedLengthPath(pPath).c_str());
        const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
        if (!pAppend && pKind != TFileKind::fkSheet && !(exists && (attributes & FILE_ATTRIBUTE_READONLY))) {
            // The draft keeps the extension, which chooses the format.
            const size_t dot = pPath.find_last_of(L".\\/");
            const size_t stem = dot != std::wstring::npos && pPath[dot] == L'.' ? dot : pPath.size();
            // In process 1234, C:\out\list.csv is drafted as C:\out\list.~1234.csv. The process id
            // keeps two running programs from using the same draft, and the shared folder lets
            // Commit rename instead of copying.
            fDraft = pPath.substr(0, stem) + L".~" + std::to_wstring(GetCurrentProcessId()) + pPath.substr(stem);
            fReplaces = exists;
        } else if (pAppend && exists && (pKind == TFileKind::fkText || pKind == TFileKind::fkCsv)) {
            // Has to be read before the writer opens the file and makes it longer.
            fAppendedAt = GetFileSizeLong(pPath);
        }
    }
    TExportTarget(const TExportTarget&) = delete;
    TExportTarget& operator=(const TExportTarget&) = delete;
    ~TExportTarget()
    {
        if (fCommitted)
            return;
        if (!fDraft.empty()) {
            DeleteFileW(ExtendedLengthPath(fDraft).c_str());
        } else if (fAppendedAt >= 0) {
            // Sharing is refused, so this works only once the writer has closed its handle. It has
            // by then: the writer is a local of a function that was left before the target is
            // destroyed.
            const TFileHandle file(
                CreateFileW(ExtendedLengthPath(fPath).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr));
            LARGE_INTEGER size{};
            size.QuadPart = fAppendedAt;
            // SetEndOfFile cuts at the file pointer, so the pointer is moved first. A file of 500
            // bytes that grew to 800 goes back to 500.
            if (file && SetFilePointerEx(file.Get(), size, nullptr, FILE_BEGIN))
                SetEndOfFile(file.Get());
        }
    }
    const std::wstring& Path() const noexcept { return fDraft.empty() ? fPath : fDraft; }
    /// Puts the draft in the file's place, keeping an earlier file's attributes and security. Raises EOSError.
    void Commit()
    {
        if (!fDraft.empty()) {
            const std::wstring target = ExtendedLengthPath(fPath), draft = ExtendedLengthPath(fDraft);
            // ReplaceFileW needs an existing file. The move serves a new file and is also the
            // second try when the replacement fails. If the move fails too, Check raises while
            // fCommitted is still false, and the destructor deletes the draft.
            if (!(fReplaces && ReplaceFileW(target.c_str(), draft.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS,
                                            nullptr, nullptr)))
                EOSError::Check(
                    MoveFileExW(draft.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH),
                    fPath);
        }
        fCommitted = true;
    }

private:
    std::wstring fPath, fDraft;
    bool fReplaces = false, fCommitted = false;
    // Negative means that there is nothing to cut off; 0 is a real length, that of an empty file.
    int64_t fAppendedAt = -1;
};

} // namespace

std::wstring SingleLine(std::wstring_view pText)
{
    std::wstring line(pText);
    // Replaces one character by one, so the length stays and a CR LF pair becomes two blanks.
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
    // The length is given because a bare literal would end at its NUL and compare as empty.
    if (separator == std::wstring_view(L"\0", 1))
        separator = std::wstring(1, TFormatSettings::Current()->ListSeparator);
    // Asked before a writer can create the file.
    const bool existed = FileExistsLong(pFileName);
    const TFileKind kind = KindOf(pFileName);
    std::wstring quote(pQuote);
    if (quote.empty() && kind == TFileKind::fkCsv)
        quote = L"\"";
    // Here the selection goes before the check marks, and the expanded switch travels beside it
    // instead of overriding it.
    const TVSTTextSourceType source = pSelectedOnly  ? TVSTTextSourceType::tstSelected
                                      : pCheckedOnly ? TVSTTextSourceType::tstChecked
                                                     : TVSTTextSourceType::tstAll;
    // With NOGUI the workbook export raises its errors instead of showing them, and the handler
    // below takes the code from the exception.
    const bool displayErrors = !TCommandLineParser::FindSwitch(L"NOGUI");
    uint32_t result = ERROR_SUCCESS;
    try {
        TExportTarget target(pFileName, pAppend, kind);
        switch (kind) {
        case TFileKind::fkSheet:
            // The returned bool can be dropped, since result receives the code. Top-level rows
            // stay in, and tree column 0 is the one whose texts stay texts.
            SaveToExcelFile(pTree, target.Path(), pIncludeHeader, pSelectedOnly, pExpandedOnly, pProgressForm,
                            displayErrors, false, pCheckedOnly, 2, 0, pTitle, &result);
            break;
        case TFileKind::fkHtml:
        case TFileKind::fkRtf:
            switch (kind == TFileKind::fkHtml
                        ? WriteHtmlFile(pTree, target.Path(), pAppend, mode, pTitle, pProgressForm)
                        : WriteRtfFile(pTree, target.Path(), pAppend, mode, pProgressForm)) {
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
            result =
                WriteTextFile(pTree, target.Path(), pAppend, pIncludeHeader, separator, quote, source, pExpandedOnly,
                              pProgressForm, pIndentString, pTitle, existed, kind == TFileKind::fkCsv);
        }
        target.Commit();
    } catch (const EOSError& error) {
        // An error without a code would read as success.
        result = error.Code() != ERROR_SUCCESS ? error.Code() : ERROR_WRITE_FAULT;
        ShowWriteError(error.Message());
    } catch (const EWorkbookError& error) {
        // The workbook shows its own errors; one that comes here is shown only when errors are to be shown.
        result = error.Code();
        if (displayErrors)
            ShowWriteError(error.Message());
    } catch (const EStreamError& error) {
        // The thread's error code is read before the dialog, whose own calls could change it.
        result = LastErrorOr(ERROR_WRITE_FAULT);
        ShowWriteError(error.Message());
    }
    // The shell gets the name the user chose, not the draft's.
    if (result == ERROR_SUCCESS)
        SHAddToRecentDocs(SHARD_PATHW, pFileName.c_str());
    return result;
}

} // namespace zub
