// The system's XML parser seen through its COM interfaces: the identifiers this folder asks for, the parser's class,
// and texts in and out of BSTRs. Only the options folder talks to the parser.
#pragma once

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Handle.h"

#include <msxml2.h>

#include <string>
#include <string_view>

__CRT_UUID_DECL(IXMLDOMNode, 0x2933BF80, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument, 0x2933BF81, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMDocument2, 0x2933BF95, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)
__CRT_UUID_DECL(IXMLDOMElement, 0x2933BF86, 0x7B36, 0x11D2, 0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60)

namespace zub {

/// The version-independent parser class {F6D90F11-9C73-11D3-B32E-00C04F990BB4}.
inline constexpr CLSID cDomDocumentClass = {
    0xF6D90F11, 0x9C73, 0x11D3, {0xB3, 0x2E, 0x00, 0xC0, 0x4F, 0x99, 0x0B, 0xB4}};

using TXmlDocument = TComPtr<IXMLDOMDocument2>;
using TXmlNode = TComPtr<IXMLDOMNode>;
using TXmlElement = TComPtr<IXMLDOMElement>;

/// A new BSTR holding pText; EComError when memory runs out.
TBstrHandle MakeBstr(std::wstring_view pText);
/// The text of a BSTR that a call handed out, which is freed.
std::wstring TakeBstr(BSTR pText);
/// Raises EComError for a failed call; S_FALSE and other successes pass.
void CheckXml(HRESULT pResult, std::wstring_view pCall);

// Walking a tree; each raises EComError when the parser fails.
std::wstring NodeName(IXMLDOMNode* pNode);
DOMNodeType NodeType(IXMLDOMNode* pNode);
/// The value of a text, CDATA, comment or attribute node, the data of a processing instruction.
std::wstring NodeValue(IXMLDOMNode* pNode);
TXmlNode FirstChild(IXMLDOMNode* pNode);
TXmlNode LastChild(IXMLDOMNode* pNode);
TXmlNode NextSibling(IXMLDOMNode* pNode);
TXmlNode PreviousSibling(IXMLDOMNode* pNode);

} // namespace zub
