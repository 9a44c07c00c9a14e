// The XML element of a mask list.
#include "options/PatternsXml.h"

#include "foundation/core/Exceptions.h"
#include "foundation/files/Patterns.h"
#include "options/XmlDom.h"
#include "options/XmlText.h"

namespace zub {

namespace {

constexpr std::wstring_view cPatternElement = L"pattern";

TXmlNode NewElement(const TXmlDocument& pDocument, std::wstring_view pName)
{
    TComPtr<IXMLDOMElement> element;
    CheckXml(pDocument->createElement(MakeBstr(pName).Get(), element.Put()), L"IXMLDOMDocument.createElement");
    return element.As<IXMLDOMNode>();
}

void Append(const TXmlNode& pParent, const TXmlNode& pChild)
{
    TXmlNode appended;
    CheckXml(pParent->appendChild(pChild.Get(), appended.Put()), L"IXMLDOMNode.appendChild");
}

} // namespace

void WritePatternsToXMLNode(const TCustomPatterns& pPatterns, const TXmlNode& pParentNode,
                            const TXmlDocument& pDocument)
{
    if (!IsXmlName(pPatterns.Name()))
        throw EInvalidArgumentValue(L"pPatterns.Name", pPatterns.Name(),
                                    L"The name is no valid XML element or attribute name.");
    // The whole element is made before it is attached, so a failure leaves the parent as it was.
    const TXmlNode setNode = NewElement(pDocument, pPatterns.Name());
    for (const std::wstring& entry : pPatterns) {
        const TXmlNode patternNode = NewElement(pDocument, cPatternElement);
        TZubXmlDomElement::SetNodeText(patternNode, entry, pDocument, false);
        Append(setNode, patternNode);
    }
    Append(pParentNode, setNode);
}

} // namespace zub
