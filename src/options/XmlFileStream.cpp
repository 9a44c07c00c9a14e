/*
 * Turns calls for tags, text and instructions into UTF-8 bytes that pass through one buffer to a
 * file handle. StartDocument must come first, because WriteBytes raises EWriteError while no file
 * is open. A start tag is written without its closing ">"; fOpenTag remembers this, and the next
 * call decides whether ">" or "/>" follows. Text and attributes pass a filter for forbidden
 * characters on their way to WriteBytes, while other markup skips it. CloseStream empties the
 * buffer and serves EndDocument, the destructor and a repeated StartDocument alike.
 */
#include "options/XmlFileStream.h"

#include "foundation/files/Files.h"
#include "foundation/files/Patterns.h"
#include "options/XmlText.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

constexpr std::string_view cUtf8Mark = "\xEF\xBB\xBF";
/// The stored name of a plain string list.
constexpr std::wstring_view cStringListClassName = L"TStringList";

std::wstring FolderOf(std::wstring_view pPath)
{
    const size_t slash = pPath.find_last_of(L"\\/");
    return slash == std::wstring_view::npos ? std::wstring() : std::wstring(pPath.substr(0, slash));
}

} // namespace

void TXmlAttributes::AddAttribute(std::wstring_view pName, std::wstring_view pValue)
{
    // Quotes are replaced after the general escaping, or the "&" of "&quot;" would be escaped
    // again. The step of 6 is the length of "&quot;": in a"b the quote at 1 is replaced and the
    // search goes on at 7, the b.
    std::wstring value = TXmlFileStream::EscapeText(pValue);
    for (size_t at = 0; (at = value.find(L'"', at)) != std::wstring::npos; at += 6)
        value.replace(at, 1, L"&quot;");
    fData += L' ';
    fData += pName;
    fData += L"=\"";
    fData += value;
    fData += L'"';
}

TXmlFileStream::TXmlFileStream(std::wstring pFileName, bool pAppend, std::wstring pEncoding)
    : fAppend(pAppend), fEncoding(std::move(pEncoding)), fFileName(std::move(pFileName))
{
    fBuffer.reserve(cBufferSize);
}

TXmlFileStream::~TXmlFileStream()
{
    try {
        CloseStream();
    } catch (const std::exception&) {
        // Destruction cannot report; EndDocument does.
    }
}

std::wstring TXmlFileStream::EscapeText(std::wstring_view pText)
{
    return EscapeXmlText(pText);
}

void TXmlFileStream::CloseStream()
{
    if (!fStream)
        return;
    // The guard drops handle and buffer even when the flush raises, so a later close, such as the
    // destructor's, finds no stream and returns at once.
    TScopeGuard close([&] {
        fStream.Reset();
        fBuffer.clear();
    });
    FlushBuffer();
}

void TXmlFileStream::StartDocument()
{
    CloseStream();
    if (const std::wstring folder = FolderOf(fFileName); !folder.empty() && !LongPathDirectoryExists(folder))
        ForceDirectoriesLong(folder);
    // Asked before the open call, which creates a missing file and would hide the difference.
    const bool exists = FileExistsLong(fFileName);
    const bool declarationDue = !fAppend || !exists;
    const bool append = fAppend && exists;
    TFileHandle file = CreateFileLong(fFileName, GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      append ? OPEN_EXISTING : CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    if (!file)
        throw EFCreateError(L"Cannot create file \"" + fFileName + L"\". " + SystemErrorMessage(GetLastError()));
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.Get(), &size) || !SetFilePointerEx(file.Get(), {}, nullptr, FILE_END))
        throw EFCreateError(L"Cannot create file \"" + fFileName + L"\". " + SystemErrorMessage(GetLastError()));
    // The handle becomes the stream only once size and position are settled, so an earlier failure
    // leaves the writer not started. The mark and declaration below already need it.
    fStream = std::move(file);
    fBuffer.clear();
    fOpenTag = false;
    // With append, a file that exists but is empty gets the mark yet no declaration, because
    // declarationDue is false for it.
    if (size.QuadPart == 0)
        WriteBytes(cUtf8Mark);
    if (fIncludeProlog && declarationDue)
        WriteRaw(L"<?xml version=\"" + fVersion + L"\" encoding=\"UTF-8\" standalone=\"" +
                 (fStandAlone ? L"yes" : L"no") + L"\"?>" + std::wstring(LineBreak()));
}

void TXmlFileStream::StartElement(std::wstring_view pTag, const TXmlAttributes* pAttributes)
{
    // A parent's start tag that is still open ends here: starting a and then b gives "<a", then
    // ">" and "<b".
    std::wstring text = fOpenTag ? L">" + std::wstring(LineBreak()) : std::wstring();
    text += L'<';
    text += pTag;
    if (pAttributes) {
        text += pAttributes->Data();
        WriteFiltered(text);
    } else {
        WriteRaw(text);
    }
    fLastTag = pTag;
    fOpenTag = true;
}

void TXmlFileStream::EndElement(std::wstring_view pTag)
{
    std::wstring text;
    // Text or a finished child has cleared fOpenTag, so the parent gets a full end tag. The short
    // form needs the tag to be still open and to be the last one started.
    if (!fOpenTag)
        text = L"</" + std::wstring(pTag) + L">";
    else if (pTag != fLastTag || !fEmptyShortForm)
        text = L"></" + std::wstring(pTag) + L">";
    else
        text = L"/>";
    text += LineBreak();
    WriteRaw(text);
    fOpenTag = false;
}

void TXmlFileStream::Characters(std::wstring_view pText)
{
    // Even an empty text closes the start tag, so an element added with empty content becomes
    // "<t></t>" and not "<t/>".
    std::wstring text = fOpenTag ? L">" : L"";
    text += EscapeText(pText);
    WriteFiltered(text);
    fOpenTag = false;
}

void TXmlFileStream::AddElement(std::wstring_view pTag, const TXmlAttributes* pAttributes)
{
    StartElement(pTag, pAttributes);
    EndElement(pTag);
}

void TXmlFileStream::AddElement(std::wstring_view pTag, std::wstring_view pContent, const TXmlAttributes* pAttributes)
{
    StartElement(pTag, pAttributes);
    TScopeGuard end([&] { EndElement(pTag); });
    Characters(pContent);
}

void TXmlFileStream::ProcessingInstruction(std::wstring_view pTarget, std::wstring_view pData)
{
    std::wstring text = fOpenTag ? L">" : L"";
    text += L"<?" + std::wstring(pTarget) + L" " + std::wstring(pData) + L"?>" + std::wstring(LineBreak());
    WriteRaw(text);
    fOpenTag = false;
}

void TXmlFileStream::WriteFileTimeToXMLFile(std::wstring_view pNodeName, TZubFileTime pValue)
{
    TXmlAttributes attributes;
    attributes.AddAttribute(L"Low", std::to_wstring(pValue.LowDateTime()));
    attributes.AddAttribute(L"High", std::to_wstring(pValue.HighDateTime()));
    AddElement(pNodeName, &attributes);
}

void TXmlFileStream::WritePatternsToXMLFile(const TStringList& pPatterns, std::wstring_view pListName)
{
    StartElement(pListName);
    TScopeGuard end([&] { EndElement(pListName); });
    for (int i = 0; i < pPatterns.Count(); ++i)
        AddElement(L"pattern", pPatterns[i], nullptr);
}

void TXmlFileStream::WritePatternsToXMLFile(const TStringList& pPatterns)
{
    const auto* patterns = dynamic_cast<const TCustomPatterns*>(&pPatterns);
    WritePatternsToXMLFile(pPatterns, patterns ? std::wstring_view(patterns->Name()) : cStringListClassName);
}

void TXmlFileStream::WriteRaw(std::wstring_view pText)
{
    WriteBytes(ToUtf8(pText));
}

void TXmlFileStream::WriteFiltered(std::wstring_view pText)
{
    WriteBytes(ToUtf8(RemoveIllegalXmlCharacters(pText)));
}

void TXmlFileStream::WriteBytes(std::string_view pBytes)
{
    if (!fStream)
        throw EWriteError(L"Stream write error: the XML document \"" + fFileName + L"\" is not started");
    // With 4000 bytes waiting, 96 more fit exactly and stay buffered, while 200 more first send
    // the 4000 out.
    if (fBuffer.size() + pBytes.size() > cBufferSize)
        FlushBuffer();
    // The buffer is empty here, because a block this large always forced the flush above unless
    // nothing was waiting; order in the file is kept.
    if (pBytes.size() >= cBufferSize) {
        fBuffer.assign(pBytes);
        FlushBuffer();
    } else {
        fBuffer += pBytes;
    }
}

void TXmlFileStream::FlushBuffer()
{
    size_t written = 0;
    // WriteFile may take fewer bytes than offered, so the rest is offered again; zero bytes count
    // as failure, or the loop would not end.
    while (written < fBuffer.size()) {
        DWORD done = 0;
        if (!WriteFile(fStream.Get(), fBuffer.data() + written, static_cast<DWORD>(fBuffer.size() - written), &done,
                       nullptr) ||
            done == 0)
            throw EWriteError(L"Stream write error: " + SystemErrorMessage(GetLastError()));
        written += done;
    }
    fBuffer.clear();
}

} // namespace zub
