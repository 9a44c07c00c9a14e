#include "app/export/MarkupFile.h"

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
    if (stream->Size() == 0)
        return nullptr;
    return stream;
}

void WriteNew(const std::wstring& pFileName, std::wstring_view pText)
{
    TTextWriter writer(pFileName, false, TEncoding::Ansi());
    writer.Write(pText);
    writer.Close();
}

void WriteAt(TStream& pStream, int64_t pPosition, std::wstring_view pText)
{
    pStream.SetSize(pPosition);
    pStream.SetPosition(pPosition);
    TTextWriter writer(pStream, TEncoding::Ansi());
    writer.Write(pText);
    writer.Close();
}

} // namespace

std::optional<size_t> HtmlClosingAt(std::string_view pTail)
{
    std::string_view text = TrimEnd(pTail);
    if (!EndsWithNoCase(text, "</html>"))
        return std::nullopt;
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

void WriteHtmlFile(const TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode,
                   std::wstring_view pTitle)
{
    std::wstring block;
    if (!pTitle.empty()) {
        block += export_texts::cHtmlTitleStart;
        AppendHtmlText(block, pTitle);
        block += export_texts::cHtmlTitleEnd;
    }
    block += ContentToHtml(pTree, pMode);
    if (auto stream = pAppend ? OpenForAppend(pFileName) : nullptr) {
        const int64_t tailStart = std::max<int64_t>(0, stream->Size() - cTailBytes);
        const std::string tail = ReadFrom(*stream, tailStart);
        if (const auto closing = HtmlClosingAt(tail)) {
            block += export_texts::cHtmlEnd;
            WriteAt(*stream, tailStart + static_cast<int64_t>(*closing), block);
        } else {
            WriteAt(*stream, stream->Size(), block);
        }
        return;
    }
    std::wstring document(export_texts::cHtmlStart);
    document += L"\r\n";
    document += block;
    document += export_texts::cHtmlEnd;
    WriteNew(pFileName, document);
}

bool WriteRtfFile(const TVirtualStringTree& pTree, const std::wstring& pFileName, bool pAppend, TVTExportMode pMode)
{
    auto stream = pAppend ? OpenForAppend(pFileName) : nullptr;
    if (!stream) {
        WriteNew(pFileName, ContentToRtf(pTree, pMode));
        return true;
    }
    std::string start(static_cast<size_t>(std::min<int64_t>(stream->Size(), 64)), '\0');
    stream->SetPosition(0);
    stream->ReadBuffer(start.data(), start.size());
    const size_t first = start.find_first_not_of(cBlanks);
    const int64_t tailStart = std::max<int64_t>(0, stream->Size() - cTailBytes);
    const std::string tail = ReadFrom(*stream, tailStart);
    const auto closing = RtfClosingAt(tail);
    if (first == std::string::npos || start.compare(first, cRtfStart.size(), cRtfStart) != 0 || !closing)
        return false;
    WriteAt(*stream, tailStart + static_cast<int64_t>(*closing), ContentToRtfTable(pTree, pMode) + L"}");
    return true;
}

} // namespace zub
