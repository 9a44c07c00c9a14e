/*
 * Wraps calls to the XML parser so that a failed result becomes an EComError and each string or
 * node handed out gets an owner. The node functions pass their results through CheckXml before
 * using them.
 */
#include "options/MsXml.h"

namespace zub {

TBstrHandle MakeBstr(std::wstring_view pText)
{
    // The length is passed along, so pText need not end in a zero.
    TBstrHandle result(SysAllocStringLen(pText.data(), static_cast<UINT>(pText.size())));
    if (!result)
        throw EComError(E_OUTOFMEMORY, L"SysAllocStringLen");
    return result;
}

std::wstring TakeBstr(BSTR pText)
{
    // Takes ownership first, so the BSTR is freed even if building the result throws.
    TBstrHandle owner(pText);
    return pText ? std::wstring(pText, SysStringLen(pText)) : std::wstring();
}

void CheckXml(HRESULT pResult, std::wstring_view pCall)
{
    EComError::Check(pResult, pCall);
}

std::wstring NodeName(IXMLDOMNode* pNode)
{
    BSTR name = nullptr;
    CheckXml(pNode->get_nodeName(&name), L"IXMLDOMNode.nodeName");
    return TakeBstr(name);
}

DOMNodeType NodeType(IXMLDOMNode* pNode)
{
    DOMNodeType type = NODE_INVALID;
    CheckXml(pNode->get_nodeType(&type), L"IXMLDOMNode.nodeType");
    return type;
}

std::wstring NodeValue(IXMLDOMNode* pNode)
{
    VARIANT value;
    VariantInit(&value);
    CheckXml(pNode->get_nodeValue(&value), L"IXMLDOMNode.nodeValue");
    // A node without a text value, such as an element, gives an empty string.
    if (value.vt != VT_BSTR) {
        VariantClear(&value);
        return {};
    }
    // TakeBstr frees the string, so the VARIANT must not be cleared as well.
    return TakeBstr(value.bstrVal);
}

namespace {

template <class F>
TXmlNode Step(IXMLDOMNode* pNode, F pCall, const wchar_t* pName)
{
    TXmlNode result;
    // A missing neighbour is a success with a null node, which ends a walk.
    CheckXml((pNode->*pCall)(result.Put()), pName);
    return result;
}

} // namespace

TXmlNode FirstChild(IXMLDOMNode* pNode)
{
    return Step(pNode, &IXMLDOMNode::get_firstChild, L"IXMLDOMNode.firstChild");
}

TXmlNode LastChild(IXMLDOMNode* pNode)
{
    return Step(pNode, &IXMLDOMNode::get_lastChild, L"IXMLDOMNode.lastChild");
}

TXmlNode NextSibling(IXMLDOMNode* pNode)
{
    return Step(pNode, &IXMLDOMNode::get_nextSibling, L"IXMLDOMNode.nextSibling");
}

TXmlNode PreviousSibling(IXMLDOMNode* pNode)
{
    return Step(pNode, &IXMLDOMNode::get_previousSibling, L"IXMLDOMNode.previousSibling");
}

} // namespace zub
