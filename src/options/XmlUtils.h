// Whole XML documents as files: saving, reading, testing that a file parses, and writing non-ASCII characters as
// numeric character references (for mail texts).
#pragma once

#include "options/MsXml.h"

#include <memory>
#include <string>
#include <string_view>

namespace zub {

/// A parsed document with the three parts of its declaration.
struct TXmlFileDocument {
    TXmlDocument Dom;
    std::wstring Version = L"1.0";
    std::wstring Encoding = L"UTF-8";
    std::wstring StandAlone = L"no";
};

/// Class methods only; documents belong to the thread that made them. Like the other XML helpers (attributes,
/// file stream, DOM element functions) it holds no published property, so it is no persistent object: the
/// serializer's AssignGeneric, ReadOptions and WriteOptions, which take any persistent object, would find nothing
/// to copy or store here.
class TXmlUtils {
public:
    /// Writes the document, indented and with its declaration, through a new file beside the old one; the folder
    /// is made. False for no document, an empty name or a failed save (which goes to the message channel at
    /// debug level); the old file then stays.
    static bool WriteXMLDocumentToFile(const TXmlFileDocument* pXmlDocument, std::wstring_view pFileName);
    static bool SaveXMLDocumentToFile(const TXmlFileDocument* pXmlDocument, std::wstring_view pFileName)
    {
        return WriteXMLDocumentToFile(pXmlDocument, pFileName);
    }
    /// The file's document; a new empty one for an empty file; nil for a missing file or one that does not parse
    /// (a document type declaration included).
    static std::unique_ptr<TXmlFileDocument> ReadXMLDocumentFromFile(std::wstring_view pFileName);
    /// The file exists and parses. A file that cannot be read goes to the message channel and is not valid.
    static bool IsValidXMLFile(std::wstring_view pXmlFile);
    /// Every character from U+0080 on as "&#<code point>;", one reference per character also above U+FFFF; a lone
    /// surrogate becomes the replacement character's reference.
    static std::wstring ConvertToNumericCharacterReference(std::wstring_view pString);
};

} // namespace zub
