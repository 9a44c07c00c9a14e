// Writes an XML file start tag by end tag, without a document in memory, for objects that export themselves
// (sizes, file items, patterns). Text and attribute values are escaped; the file is always UTF-8.
#pragma once

#include "foundation/text/FileTime.h"
#include "platform/runtime/Handle.h"

#include <string>
#include <string_view>

namespace zub {

class TStringList;

/// The attribute text of one start tag: pieces of a blank, the name, "=" and the escaped value in double quotes.
class TXmlAttributes {
public:
    const std::wstring& Data() const noexcept { return fData; }
    /// The name is taken as it is; in the value "&", "<", ">" and the double quote are escaped.
    void AddAttribute(std::wstring_view pName, std::wstring_view pValue);
    void Clear() noexcept { fData.clear(); }

private:
    std::wstring fData;
};

/// Calls run StartDocument, then elements, text and instructions, then EndDocument (or destruction). Matching
/// tags and one root are the caller's part. Output collects in a 4096-byte buffer written only when it is full
/// and on closing, so a large export makes no system call per element. File errors raise EFCreateError or
/// EWriteError. One writer belongs to one thread.
class TXmlFileStream {
public:
    static constexpr size_t cBufferSize = 4096;

    /// pEncoding is kept for the caller; the declaration always names UTF-8, which the bytes are.
    TXmlFileStream(std::wstring pFileName, bool pAppend, std::wstring pEncoding = L"UTF-8");
    TXmlFileStream(const TXmlFileStream&) = delete;
    TXmlFileStream& operator=(const TXmlFileStream&) = delete;
    /// Writes what is buffered; an error there is lost, so call EndDocument to see it.
    ~TXmlFileStream();

    /// Opens the file (its folder is made when missing): at its end with append and an existing file, else
    /// created anew. A new or empty file gets the UTF-8 mark; the declaration comes when the file is replaced or
    /// new and IncludeProlog holds. An open stream is closed first.
    void StartDocument();
    void EndDocument() { CloseStream(); }
    /// Closes an open start tag first; pAttributes may be nil.
    void StartElement(std::wstring_view pTag, const TXmlAttributes* pAttributes = nullptr);
    /// "/>" for the still open start tag of pTag when EmptyShortForm, else a full end tag.
    void EndElement(std::wstring_view pTag);
    void Characters(std::wstring_view pText);
    void AddElement(std::wstring_view pTag, const TXmlAttributes* pAttributes = nullptr);
    /// The end tag is written also when the content fails.
    void AddElement(std::wstring_view pTag, std::wstring_view pContent, const TXmlAttributes* pAttributes);
    /// Neither part is escaped.
    void ProcessingInstruction(std::wstring_view pTarget, std::wstring_view pData);
    /// An empty element with the attributes "Low" and "High", the two 32-bit halves as unsigned numbers.
    void WriteFileTimeToXMLFile(std::wstring_view pNodeName, TZubFileTime pValue);
    /// The element pListName holding one "pattern" element per entry, in order; the end tag also when an entry
    /// fails.
    void WritePatternsToXMLFile(const TStringList& pPatterns, std::wstring_view pListName);
    /// The same, named after the list: a pattern list by its name, any other list by its class name.
    void WritePatternsToXMLFile(const TStringList& pPatterns);

    /// "&" first, then "<" and ">"; quotes stay.
    static std::wstring EscapeText(std::wstring_view pText);

    const std::wstring& FileName() const noexcept { return fFileName; }
    void SetFileName(std::wstring pValue) { fFileName = std::move(pValue); }
    const std::wstring& Version() const noexcept { return fVersion; }
    void SetVersion(std::wstring pValue) { fVersion = std::move(pValue); }
    const std::wstring& Encoding() const noexcept { return fEncoding; }
    bool StandAlone() const noexcept { return fStandAlone; }
    void SetStandAlone(bool pValue) noexcept { fStandAlone = pValue; }
    /// CR LF after the declaration, each end tag and each instruction, and before a start tag that closes an open
    /// one.
    bool Indent() const noexcept { return fIndent; }
    void SetIndent(bool pValue) noexcept { fIndent = pValue; }
    bool IncludeProlog() const noexcept { return fIncludeProlog; }
    void SetIncludeProlog(bool pValue) noexcept { fIncludeProlog = pValue; }
    bool EmptyShortForm() const noexcept { return fEmptyShortForm; }
    void SetEmptyShortForm(bool pValue) noexcept { fEmptyShortForm = pValue; }

private:
    void CloseStream();
    void WriteRaw(std::wstring_view pText);
    /// Drops every character that XML forbids first.
    void WriteFiltered(std::wstring_view pText);
    void WriteBytes(std::string_view pBytes);
    void FlushBuffer();
    std::wstring_view LineBreak() const noexcept { return fIndent ? L"\r\n" : L""; }

    TFileHandle fStream;
    std::string fBuffer;
    bool fAppend;
    std::wstring fLastTag;
    bool fOpenTag = false;
    bool fEmptyShortForm = false;
    bool fIncludeProlog = true;
    bool fIndent = false;
    bool fStandAlone = false;
    std::wstring fVersion = L"1.0";
    std::wstring fEncoding;
    std::wstring fFileName;
};

} // namespace zub
