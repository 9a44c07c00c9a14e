// Typed access to the child elements and attributes of a parsed XML document: each value is a child element whose
// text is the value's stored form. Also makes documents, parses them safely and maps objects onto elements.
#pragma once

#include "options/MsXml.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace zub {

class TPersistent;
class TStringList;

/// Class methods only. Nodes belong to the COM apartment of the thread that made their document. Element names
/// compare ignoring ASCII case; of several children of one name the first is used. A name that is no XML name
/// raises EInvalidArgumentValue when an element of that name would be made.
class TZubXmlDomElement {
public:
    /// Empty name: pXmlNode itself; nil node: nil. Else the first child of that name when it is an element, nil when
    /// that child is another kind of node; a missing child is appended when pCreateSubNodeIfNotExists.
    static TXmlNode GetSubNode(std::wstring_view pNodeName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                               bool pCreateSubNodeIfNotExists);
    /// Whether any child node, of any kind, has that name.
    static bool SubNodeExists(std::wstring_view pNodeName, const TXmlNode& pXmlNode);
    /// The first element child (blank text between elements is skipped); nil when there is none.
    static TXmlNode FirstChildElement(const TXmlNode& pXmlNode);
    static void RemoveChildNodes(const TXmlNode& pXmlNode);
    /// Removes the last child of that name; whether one was removed.
    static bool RemoveChildNode(const TXmlNode& pXmlNode, std::wstring_view pNodeName);
    static std::wstring GetNodeText(const TXmlNode& pXmlNode);
    /// Replaces the children by one text node, or with pUseCData by one CDATA section.
    static void SetNodeText(const TXmlNode& pXmlNode, std::wstring_view pValue, const TXmlDocument& pXmlDocument,
                            bool pUseCData);
    /// The node's own markup as our writer produces it (indented with pIndent); a failure shows its message and
    /// gives ''.
    static std::wstring GetNodeXML(const TXmlNode& pXmlNode, bool pIndent = false);

    /// '' for a nil node; the default when the attribute is missing or empty.
    static std::wstring ReadAttribute(std::wstring_view pName, const TXmlNode& pXmlNode,
                                      std::wstring_view pDefault = {});
    static void WriteAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, std::wstring_view pValue);
    static double ReadFloatAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, double pDefault);
    static void WriteFloatAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, double pValue);

    // Typed values: conversion errors raise EConvertError for the caller to handle.
    static std::wstring ReadString(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                   const TXmlDocument& pXmlDocument, std::wstring_view pDefaultValue);
    static bool ReadBool(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                         bool pDefaultValue);
    static int32_t ReadInteger(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                               int32_t pDefaultValue);
    static int64_t ReadInt64(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                             int64_t pDefaultValue);
    static double ReadFloat(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                            double pDefaultValue);
    /// Clears the list, then String0, String1, ... up to the first gap, or else the ";"-delimited "DelimitedText".
    static void ReadStrings(TStringList* pStrings, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument);

    static void WriteString(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                            std::wstring_view pValue, bool pUseCData);
    static void WriteBool(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                          bool pValue);
    static void WriteInteger(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                             int32_t pValue);
    static void WriteInt64(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                           int64_t pValue);
    static void WriteFloat(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                           double pValue);

    /// A new document, blank text kept, nothing external resolved; when the parser cannot be made, the error dialog
    /// says why and the result is nil.
    static TXmlDocument CreateDOMDocumentSecure();
    /// A new document parsed from pXmlRaw (creation failures raise); a text that does not parse, or that declares a
    /// document type, leaves it empty.
    static TXmlDocument GetXMLDocumentByXMLString(std::wstring_view pXmlRaw);
    /// Parses the bytes of a file into pDocument, which is emptied first. '' when they parsed, else the reason. A
    /// document type declaration counts as not parsing and is refused before the parser sees it. A parser that
    /// fails without a parse error (out of memory, say) raises EComError.
    static std::wstring LoadFromBytes(const TXmlDocument& pDocument, std::span<const std::byte> pBytes);
    /// As LoadFromBytes for a text.
    static std::wstring LoadFromText(const TXmlDocument& pDocument, std::wstring_view pText);
    /// The document as the UTF-8 bytes of a file, without byte-order mark. A declaration that the document holds is
    /// written with encoding "UTF-8"; the store adds none of its own.
    static std::vector<std::byte> SaveToBytes(const TXmlDocument& pDocument, bool pIndent);

    /// Maps an object onto an element: its published properties as values, objects as child sections, string lists
    /// as String<i>, integer lists as Item<i>, collection items as CollectionItem<i>, each section with the
    /// attribute "Type". A prefix names a child path ("a\b") below pXmlNode, made where missing. Any failure shows
    /// its message and ends the writing of this object.
    static void WriteObject(TPersistent* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                            std::wstring_view pPrefix);
    static void WriteObject(TStringList* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                            std::wstring_view pPrefix);
    /// A list of plain numbers: Item0, Item1, ...
    static void WriteObject(std::vector<int32_t>* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                            std::wstring_view pPrefix);
    /// Called with the property's name when a stored value does not convert; the property keeps its value.
    using TConvertErrorHandler = std::function<void(std::wstring_view pPropertyName, const std::exception& pError)>;
    /// The reverse; missing elements leave values as they are. A value that does not convert, or lies outside its
    /// type (an ordinal past the enumeration), goes to pOnConvertError and the property keeps its value; without a
    /// handler the EConvertError passes to the caller.
    static void ReadObject(TPersistent* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                           std::wstring_view pPrefix, bool pClearCollectionsOnReading,
                           const TConvertErrorHandler& pOnConvertError = {});
    static void ReadObject(TStringList* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                           std::wstring_view pPrefix, bool pClearCollectionsOnReading);
    /// Replaces the numbers when "Item0" exists; EConvertError for an entry that is no number.
    static void ReadObject(std::vector<int32_t>* pObject, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                           std::wstring_view pPrefix);
};

} // namespace zub
