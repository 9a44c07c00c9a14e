/*
 * Writes the rows of a snapshot as an HTML or RTF table, into a new file or at the end of an
 * existing one. Both writers hand a body function to WriteNew or WriteAt, and the body runs
 * WriteRows, which fetches the texts from the snapshot and moves the progress. For an append, the
 * tail of the file is searched for its closing text; where that is found, WriteAt cuts there and
 * the closing text is written again after the table. A cancel only ends the row loop and reaches
 * the caller through a flag the body sets.
 */
#include "app/export/MarkupFile.h"

#include "app/export/ExportRows.h"
#include "app/export/ExportTexts.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/TextWriter.h"

#include <algorithm>
#include <memory>

namespace zub {

namespace {

/// Closing texts are looked for in this many last bytes.
constexpr int64_t cTailBytes = 4096;
constexpr std::string_view cBlanks = " \t\r\n\f\v";
constexpr std::string_view cRtfStart = "{\\rtf";

bool EndsWithNoCase(std::string_view pText, std::string_view pEnd)
{
    // Setting bit 0x20 folds ASCII letters to lower case and leaves the brackets and the slash of
    // a tag as they are, since they already have it.
    return pText.size() >= pEnd.size() &&
           std::equal(pEnd.begin(), pEnd.end(), pText.end() - static_cast<ptrdiff_t>(pEnd.size()),
                      [](char pLeft, char pRight) { return (pLeft | 0x20) == (pRight | 0x20); });
}

std::string_view TrimEnd(std::string_view pText)
{
    const size_t last = pText.find_last_not_of(cBlanks);
    return last == std::string_view::npos ? std::string_view() : pText.substr(0, last + 1);
}

/// Bytes [pFrom, end) of the stream.
std::string ReadFrom(TStream& pStream, int64_t pFrom)
{
    std::string bytes(static_cast<size_t>(pStream.Size() - pFrom), '\0');
    pStream.SetPosition(pFrom);
    pStream.ReadBuffer(bytes.data(), bytes.size());
    return bytes;
}

/// Opens pFileName for continuing it; nullptr when it does not exist or is empty, which makes a new document.
std::unique_ptr<TFileStream> OpenForAppend(const std::wstring& pFileName)
{
    if (GetFileAttributesW(pFileName.c_str()) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    auto stream = std::make_unique<TFileStream>(pFileName, fmOpenReadWrite | fmShareDenyWrite);
    // Returning here closes the stream again, so WriteNew can open the same file.
    if (stream->Size() == 0)
        return nullptr;
    return stream;
}

/// Writes a new file in the ANSI code page; pBody writes into it.
template <class TBody>
void WriteNew(const std::wstring& pFileName, TBody&& pBody)
{
    TTextWriter writer(pFileName, false, TEncoding::Ansi());
    pBody(writer);
    writer.Close();
}

/// Cuts the stream at pPosition and continues it there; pBody writes into it. When that fails, the bytes it cut
/// are put back, so the earlier document keeps its closing text.
template <class TBody>
void WriteAt(TStream& pStream, int64_t pPosition, TBody&& pBody)
{
    // Has to come before SetSize, which discards these bytes. The callers pass a position within
    // the last cTailBytes, so at most 4096 bytes are held.
    const std::string replaced = ReadFrom(pStream, pPosition);
    try {
        pStream.SetSize(pPosition);
        pStream.SetPosition(pPosition);
        TTextWriter writer(pStream, TEncoding::Ansi());
        pBody(writer);
        writer.Close();
    } catch (...) {
        // The writer is already destroyed here, so none of its output can follow. The second cut
        // drops whatever part of the table was written before the old bytes return.
        pStream.SetSize(pPosition);
        pStream.SetPosition(pPosition);
        pStream.WriteBuffer(replaced.data(), replaced.size());
        throw;
    }
}

TExportNodeFilter ModeFilter(TVTExportMode pMode)
{
    return [pMode](const TVirtualTreeModel& pModel, TVirtualNode pNode) { return IsExported(pModel, pNode, pMode); };
}

/// The rows of pRows, one at a time, asking pProgress before each; False after a cancel.
template <class TTable>
bool WriteRows(TTextWriter& pWriter, const TExportSnapshot& pRows, TExportProgress& pProgress, const TTable& pTable)
{
    std::wstring line;
    for (size_t row = 0; row < pRows.Count(); ++row) {
        if (pProgress.Cancelled())
            return false;
        line.clear();
        pTable.AppendRow(line, pRows.Level(row), [&](size_t pIndex) { return pRows.Text(row, pIndex); });
        pWriter.Write(line);
        // Ordinals count skipped nodes too. Rows at 0, 4 and 5 in a tree of 10 step by 1, 4 and 1,
        // and the call after the loop adds the last 4.
        pProgress.StepTo(pRows.Ordinal(row) + 1);
    }
    pProgress.StepTo(pRows.TotalNodes());
    return true;
}

} // namespace

std::optional<size_t> HtmlClosingAt(std::string_view pTail)
{
    std::string_view text = TrimEnd(pTail);
    if (!EndsWithNoCase(text, "</html>"))
        return std::nullopt;
    // The 7 is the length of either closing tag. For "x", the body tag, CR LF and the html tag,
    // the text shrinks from 17 to 10 characters, is trimmed to 8, and the result is 1.
    text = TrimEnd(text.substr(0, text.size() - 7));
    if (!EndsWithNoCase(text, "</body>"))
        return std::nullopt;
    return text.size() - 7;
}

std::optional<size_t> RtfClosingAt(std::string_view pTail)
{
    const std::string_view text = TrimEnd(pTail);
    if (text.empty() || text.back() != '}')
        return std::nullopt;
    return text.size() - 1;
}

TMarkupWrite WriteHtmlFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                           std::wstring_view pTitle, IZubProgressControl* pProgressForm)
{
    TExportSnapshot rows(pTree, pTree.VisibleColumnsInOrder(), ModeFilter(pMode));
    const THtmlTable table(rows.AllColumns(), rows.Columns());
    // The maximum is the count of all nodes, not of rows, because the steps are differences of
    // ordinals.
    TExportProgress progress(pProgressForm, rows.TotalNodes());
    bool complete = true;
    // A cancel still closes the table and the document, so the rows written so far stay readable.
    const auto body = [&](TTextWriter& pWriter) {
        std::wstring start;
        if (!pTitle.empty()) {
            start += export_texts::cHtmlTitleStart;
            AppendHtmlText(start, pTitle);
            start += export_texts::cHtmlTitleEnd;
        }
        table.AppendStart(start);
        pWriter.Write(start);
        complete = WriteRows(pWriter, rows, progress, table);
        pWriter.Write(THtmlTable::cEnd);
    };
    if (auto stream = pAppend ? OpenForAppend(pFileName) : nullptr) {
        const int64_t tailStart = std::max<int64_t>(0, stream->Size() - cTailBytes);
        const std::string tail = ReadFrom(*stream, tailStart);
        if (const auto closing = HtmlClosingAt(tail)) {
            // Turns the offset in the tail into one in the file: with 10000 bytes the tail starts
            // at 5904, a 14 byte ending is found at 4082, and the cut is made at 9986.
            WriteAt(*stream, tailStart + static_cast<int64_t>(*closing), [&](TTextWriter& pWriter) {
                body(pWriter);
                pWriter.Write(export_texts::cHtmlEnd);
            });
        } else {
            // Nothing is cut here, so after a failure the file just goes back to its old size.
            WriteAt(*stream, stream->Size(), body);
        }
    } else {
        WriteNew(pFileName, [&](TTextWriter& pWriter) {
            pWriter.Write(export_texts::cHtmlStart);
            pWriter.Write(L"\r\n");
            body(pWriter);
            pWriter.Write(export_texts::cHtmlEnd);
        });
    }
    return complete ? TMarkupWrite::mwComplete : TMarkupWrite::mwCancelled;
}

TMarkupWrite WriteRtfFile(TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                          IZubProgressControl* pProgressForm)
{
    auto stream = pAppend ? OpenForAppend(pFileName) : nullptr;
    int64_t position = 0;
    if (stream) {
        std::string start(static_cast<size_t>(std::min<int64_t>(stream->Size(), 64)), '\0');
        stream->SetPosition(0);
        stream->ReadBuffer(start.data(), start.size());
        const size_t first = start.find_first_not_of(cBlanks);
        const int64_t tailStart = std::max<int64_t>(0, stream->Size() - cTailBytes);
        const std::string tail = ReadFrom(*stream, tailStart);
        const auto closing = RtfClosingAt(tail);
        // The test for npos must come first, since compare throws for a start beyond the text.
        // Leaving here, before the snapshot and the progress exist, means a refused file shows no
        // display and is not written.
        if (first == std::string::npos || start.compare(first, cRtfStart.size(), cRtfStart) != 0 || !closing)
            return TMarkupWrite::mwNotAnRtfDocument;
        position = tailStart + static_cast<int64_t>(*closing);
    }
    TExportSnapshot rows(pTree, pTree.VisibleColumnsInOrder(), ModeFilter(pMode));
    const TRtfTable table(rows.AllColumns(), rows.Columns());
    TExportProgress progress(pProgressForm, rows.TotalNodes());
    bool complete = true;
    // An appended table continues the document, so it gets no document header of its own.
    const auto body = [&](TTextWriter& pWriter) {
        std::wstring start(stream ? std::wstring_view() : TRtfTable::cDocumentStart);
        table.AppendHeader(start);
        pWriter.Write(start);
        complete = WriteRows(pWriter, rows, progress, table);
        pWriter.Write(TRtfTable::cEnd);
        // Needed in both cases: an append has cut the old brace, and a new file has none yet.
        pWriter.Write(L"}");
    };
    if (stream)
        WriteAt(*stream, position, body);
    else
        WriteNew(pFileName, body);
    return complete ? TMarkupWrite::mwComplete : TMarkupWrite::mwCancelled;
}

} // namespace zub
