/*
 * Reads and changes an XML DOM tree, storing each value as the text of a named child element or as
 * an attribute. The typed readers and writers convert to and from text and go through ReadString
 * and WriteString, which both find their element with GetSubNode; reading adds nothing to the
 * tree, while writing creates a missing element. Attributes have a path of their own through
 * ReadAttribute and WriteAttribute. The methods keep no state between calls: the caller passes the
 * node, and the document wherever a new node may have to be made.
 */
#include "options/XmlDom.h"

#include "foundation/core/Exceptions.h"
#include "options/XmlText.h"
#include "platform/runtime/NumberText.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/StringList.h"
#include "platform/runtime/TextCase.h"

namespace zub {

namespace {

// Stem of the numbered form of a string list: String0, String1 and so on, without gaps.
constexpr std::wstring_view cStringEntry = L"String";
constexpr std::wstring_view cDelimitedText = L"DelimitedText";
constexpr std::wstring_view cNoXmlName = L"The name is no valid XML element or attribute name.";

// Attributes are reached through the element interface. The callers use the result untested, so
// the node they pass has to be an element.
TXmlElement AsElement(const TXmlNode& pNode)
{
    return pNode.As<IXMLDOMElement>();
}

// Raises before the DOM is touched, naming the caller's parameter in the error.
void CheckName(std::wstring_view pName, std::wstring_view pParameter)
{
    if (!IsXmlName(pName))
        throw EInvalidArgumentValue(pParameter, pName, cNoXmlName);
}

TXmlNode AppendChild(const TXmlNode& pParent, IXMLDOMNode* pChild)
{
    TXmlNode appended;
    CheckXml(pParent->appendChild(pChild, appended.Put()), L"IXMLDOMNode.appendChild");
    return appended;
}

} // namespace

// The first child with the name decides. If it is not an element the result is null, and no
// element is created beside it even with pCreateSubNodeIfNotExists. An empty name stands for
// pXmlNode itself, so reading or writing under an empty name works on that node's own text.
TXmlNode TZubXmlDomElement::GetSubNode(std::wstring_view pNodeName, const TXmlNode& pXmlNode,
                                       const TXmlDocument& pXmlDocument, bool pCreateSubNodeIfNotExists)
{
    if (!pXmlNode)
        return {};
    if (pNodeName.empty())
        return pXmlNode;
    for (TXmlNode child = FirstChild(pXmlNode.Get()); child; child = NextSibling(child.Get()))
        if (SameText(NodeName(child.Get()), pNodeName))
            return NodeType(child.Get()) == NODE_ELEMENT ? child : TXmlNode();
    if (!pCreateSubNodeIfNotExists)
        return {};
    // Checked only here: a look-up with an impossible name just finds nothing.
    CheckName(pNodeName, L"pNodeName");
    TComPtr<IXMLDOMElement> element;
    // A created element belongs to the document but has no parent yet; it joins the tree, as the
    // last child, only by being appended.
    CheckXml(pXmlDocument->createElement(MakeBstr(pNodeName).Get(), element.Put()), L"IXMLDOMDocument.createElement");
    return AppendChild(pXmlNode, element.Get());
}

// Counts a child of any node type, whereas GetSubNode returns elements only.
bool TZubXmlDomElement::SubNodeExists(std::wstring_view pNodeName, const TXmlNode& pXmlNode)
{
    if (!pXmlNode)
        return false;
    for (TXmlNode child = FirstChild(pXmlNode.Get()); child; child = NextSibling(child.Get()))
        if (SameText(NodeName(child.Get()), pNodeName))
            return true;
    return false;
}

// Documents are loaded with blank text preserved, so the first child of an indented element is
// usually its line break; this steps over such nodes to the first real element.
TXmlNode TZubXmlDomElement::FirstChildElement(const TXmlNode& pXmlNode)
{
    if (!pXmlNode)
        return {};
    for (TXmlNode child = FirstChild(pXmlNode.Get()); child; child = NextSibling(child.Get()))
        if (NodeType(child.Get()) == NODE_ELEMENT)
            return child;
    return {};
}

void TZubXmlDomElement::RemoveChildNodes(const TXmlNode& pXmlNode)
{
    if (!pXmlNode)
        return;
    while (TXmlNode child = LastChild(pXmlNode.Get())) {
        TXmlNode removed;
        // A failure must not be ignored: a child that stayed would be the last child again, and
        // the loop would not end.
        CheckXml(pXmlNode->removeChild(child.Get(), removed.Put()), L"IXMLDOMNode.removeChild");
    }
}

bool TZubXmlDomElement::RemoveChildNode(const TXmlNode& pXmlNode, std::wstring_view pNodeName)
{
    if (!pXmlNode)
        return false;
    // Searches from the end, so of several children with one name the last goes. With A, B, A the
    // second A is removed, and GetSubNode still finds the first.
    for (TXmlNode child = LastChild(pXmlNode.Get()); child; child = PreviousSibling(child.Get()))
        if (SameText(NodeName(child.Get()), pNodeName)) {
            TXmlNode removed;
            CheckXml(pXmlNode->removeChild(child.Get(), removed.Put()), L"IXMLDOMNode.removeChild");
            return true;
        }
    return false;
}

std::wstring TZubXmlDomElement::GetNodeText(const TXmlNode& pXmlNode)
{
    if (!pXmlNode)
        return {};
    BSTR text = nullptr;
    CheckXml(pXmlNode->get_text(&text), L"IXMLDOMNode.text");
    return TakeBstr(text);
}

// Either way the new text replaces the whole content of the node, child elements included. The
// document is needed only for CDATA.
void TZubXmlDomElement::SetNodeText(const TXmlNode& pXmlNode, std::wstring_view pValue,
                                    const TXmlDocument& pXmlDocument, bool pUseCData)
{
    if (!pXmlNode)
        return;
    if (!pUseCData) {
        // The node's own text setter keeps CR; a text node made by the document loses it under some parsers.
        CheckXml(pXmlNode->put_text(MakeBstr(pValue).Get()), L"IXMLDOMNode.text");
        return;
    }
    // The section is appended, so old content has to go first; otherwise "b" written over "a"
    // would read back as "ab".
    RemoveChildNodes(pXmlNode);
    TComPtr<IXMLDOMCDATASection> section;
    CheckXml(pXmlDocument->createCDATASection(MakeBstr(pValue).Get(), section.Put()),
             L"IXMLDOMDocument.createCDATASection");
    AppendChild(pXmlNode, section.Get());
}

// The default serves a missing attribute and an empty one alike, so the two cannot be told apart.
// A null node gives an empty text, not the default.
std::wstring TZubXmlDomElement::ReadAttribute(std::wstring_view pName, const TXmlNode& pXmlNode,
                                              std::wstring_view pDefault)
{
    if (!pXmlNode)
        return {};
    VARIANT value;
    VariantInit(&value);
    CheckXml(AsElement(pXmlNode)->getAttribute(MakeBstr(pName).Get(), &value), L"IXMLDOMElement.getAttribute");
    // getAttribute reports a missing attribute by a variant that holds no string. Only this path
    // clears the variant; below, its string is handed to TakeBstr.
    if (value.vt != VT_BSTR) {
        VariantClear(&value);
        return std::wstring(pDefault);
    }
    std::wstring text = TakeBstr(value.bstrVal);
    return text.empty() ? std::wstring(pDefault) : text;
}

void TZubXmlDomElement::WriteAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, std::wstring_view pValue)
{
    if (!pXmlNode)
        return;
    CheckName(pName, L"pName");
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_BSTR;
    // The variant takes over the string. setAttribute does not free its argument, so the guard
    // does, also when the call below raises.
    value.bstrVal = MakeBstr(pValue).Release();
    TScopeGuard clear([&] { VariantClear(&value); });
    CheckXml(AsElement(pXmlNode)->setAttribute(MakeBstr(pName).Get(), value), L"IXMLDOMElement.setAttribute");
}

double TZubXmlDomElement::ReadFloatAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, double pDefault)
{
    return XmlTextToFloat(ReadAttribute(pName, pXmlNode, XmlFloatToText(pDefault)));
}

void TZubXmlDomElement::WriteFloatAttribute(std::wstring_view pName, const TXmlNode& pXmlNode, double pValue)
{
    WriteAttribute(pName, pXmlNode, XmlFloatToText(pValue));
}

// The default serves only when GetSubNode finds no element. An element that is present but empty
// gives an empty text, unlike an empty attribute in ReadAttribute.
std::wstring TZubXmlDomElement::ReadString(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                           const TXmlDocument& pXmlDocument, std::wstring_view pDefaultValue)
{
    const TXmlNode node = GetSubNode(pVarName, pXmlNode, pXmlDocument, false);
    return node ? GetNodeText(node) : std::wstring(pDefaultValue);
}

bool TZubXmlDomElement::ReadBool(std::wstring_view pVarName, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument,
                                 bool pDefaultValue)
{
    return XmlTextToBool(ReadString(pVarName, pXmlNode, pXmlDocument, XmlBoolToText(pDefaultValue)));
}

int32_t TZubXmlDomElement::ReadInteger(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                       const TXmlDocument& pXmlDocument, int32_t pDefaultValue)
{
    // The default travels as text too: -5 becomes "-5" and is converted back, so stored and
    // default values take one path. An empty element hands StrToInt an empty text.
    return StrToInt(ReadString(pVarName, pXmlNode, pXmlDocument, std::to_wstring(pDefaultValue)));
}

int64_t TZubXmlDomElement::ReadInt64(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                     const TXmlDocument& pXmlDocument, int64_t pDefaultValue)
{
    return StrToInt64(ReadString(pVarName, pXmlNode, pXmlDocument, std::to_wstring(pDefaultValue)));
}

double TZubXmlDomElement::ReadFloat(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                    const TXmlDocument& pXmlDocument, double pDefaultValue)
{
    return XmlTextToFloat(ReadString(pVarName, pXmlNode, pXmlDocument, XmlFloatToText(pDefaultValue)));
}

// The list is emptied first, so it stays empty when neither form is stored. The numbered form wins
// when both are there, but only String0 reveals it.
void TZubXmlDomElement::ReadStrings(TStringList* pStrings, const TXmlNode& pXmlNode, const TXmlDocument& pXmlDocument)
{
    if (!pStrings)
        return;
    pStrings->Clear();
    if (SubNodeExists(std::wstring(cStringEntry) + L"0", pXmlNode)) {
        for (int i = 0;; ++i) {
            const TXmlNode entry =
                GetSubNode(std::wstring(cStringEntry) + std::to_wstring(i), pXmlNode, pXmlDocument, false);
            // The first missing number ends the list: with String0, String1 and String3, two
            // strings are read.
            if (!entry)
                break;
            pStrings->Add(GetNodeText(entry));
        }
    } else if (SubNodeExists(cDelimitedText, pXmlNode)) {
        const wchar_t delimiter = pStrings->Delimiter(), quote = pStrings->QuoteChar();
        // The list's own delimiter and quote character are changed only for this parse and come
        // back even when it raises.
        TScopeGuard restore([&] {
            pStrings->SetDelimiter(delimiter);
            pStrings->SetQuoteChar(quote);
        });
        pStrings->SetDelimiter(L';');
        pStrings->SetQuoteChar(L'"');
        // With these settings a;"b;c" gives the two strings a and b;c.
        pStrings->SetDelimitedText(ReadString(cDelimitedText, pXmlNode, pXmlDocument, {}));
    }
}

// When GetSubNode returns null, as for a null pXmlNode, SetNodeText does nothing and no value is
// stored.
void TZubXmlDomElement::WriteString(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                    const TXmlDocument& pXmlDocument, std::wstring_view pValue, bool pUseCData)
{
    SetNodeText(GetSubNode(pVarName, pXmlNode, pXmlDocument, true), pValue, pXmlDocument, pUseCData);
}

void TZubXmlDomElement::WriteBool(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                  const TXmlDocument& pXmlDocument, bool pValue)
{
    // ReadBool converts back with XmlTextToBool, so the two conversions have to change together.
    WriteString(pVarName, pXmlNode, pXmlDocument, XmlBoolToText(pValue), false);
}

void TZubXmlDomElement::WriteInteger(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                     const TXmlDocument& pXmlDocument, int32_t pValue)
{
    WriteString(pVarName, pXmlNode, pXmlDocument, std::to_wstring(pValue), false);
}

void TZubXmlDomElement::WriteInt64(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                   const TXmlDocument& pXmlDocument, int64_t pValue)
{
    WriteString(pVarName, pXmlNode, pXmlDocument, std::to_wstring(pValue), false);
}

void TZubXmlDomElement::WriteFloat(std::wstring_view pVarName, const TXmlNode& pXmlNode,
                                   const TXmlDocument& pXmlDocument, double pValue)
{
    // Uses the same float text as WriteFloatAttribute, which ReadFloat turns back with
    // XmlTextToFloat.
    WriteString(pVarName, pXmlNode, pXmlDocument, XmlFloatToText(pValue), false);
}

} // namespace zub
