// Documents: making them safe, parsing bytes and texts, and writing a tree back as text. The parser is used for
// parsing and as the tree only; writing and indenting are ours, so a document is never lost in a transform.
#include "options/XmlDom.h"

#include "options/XmlServices.h"
#include "options/XmlText.h"
#include "platform/runtime/OleVariant.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/Utf.h"

namespace zub {

namespace {

constexpr std::wstring_view cCreateFailed = L"Error while creating XML DOM document:";
constexpr std::wstring_view cDocumentTypeRefused = L"The document declares a document type, which is not allowed.";
constexpr std::wstring_view cLineBreak = L"\r\n";
constexpr std::wstring_view cIndentStep = L"  ";

/// Blank text kept exactly, nothing fetched or expanded from outside, and no document type where the parser
/// knows the switch.
void MakeSafe(const TXmlDocument& pDocument)
{
    CheckXml(pDocument->put_async(VARIANT_FALSE), L"IXMLDOMDocument.async");
    CheckXml(pDocument->put_preserveWhiteSpace(VARIANT_TRUE), L"IXMLDOMDocument.preserveWhiteSpace");
    CheckXml(pDocument->put_resolveExternals(VARIANT_FALSE), L"IXMLDOMDocument.resolveExternals");
    CheckXml(pDocument->put_validateOnParse(VARIANT_FALSE), L"IXMLDOMDocument.validateOnParse");
    // Older parser versions do not know the property; the check before parsing covers them.
    pDocument->setProperty(MakeBstr(L"ProhibitDTD").Get(), BooleanVariant(true));
}

TXmlDocument NewDocument()
{
    TXmlDocument document = CreateComObject<IXMLDOMDocument2>(cDomDocumentClass);
    MakeSafe(document);
    return document;
}

void Empty(const TXmlDocument& pDocument)
{
    TZubXmlDomElement::RemoveChildNodes(TXmlNode(pDocument.Get()));
}

/// The reason of the last parse, '' when it parsed; a document type that slipped through counts as an error.
/// A failed load that left no parse error is a failure of the parser, not of the document: it raises, so that a
/// good file is never taken for one that does not parse and then written over.
void CheckLoad(const TXmlDocument& pDocument, HRESULT pResult, const wchar_t* pCall)
{
    if (SUCCEEDED(pResult))
        return;
    TComPtr<IXMLDOMParseError> error;
    long code = 0;
    if (SUCCEEDED(pDocument->get_parseError(error.Put())) && error)
        error->get_errorCode(&code);
    if (code == 0)
        throw EComError(pResult, pCall);
}

bool IsBlank(std::wstring_view pText) noexcept
{
    return pText.find_first_not_of(L" \t\r\n") == std::wstring_view::npos;
}

std::wstring ParseResult(const TXmlDocument& pDocument, VARIANT_BOOL pParsed)
{
    TComPtr<IXMLDOMParseError> error;
    CheckXml(pDocument->get_parseError(error.Put()), L"IXMLDOMDocument.parseError");
    long code = 0;
    if (error)
        CheckXml(error->get_errorCode(&code), L"IXMLDOMParseError.errorCode");
    if (code != 0 || pParsed != VARIANT_TRUE) {
        BSTR reason = nullptr;
        if (error)
            error->get_reason(&reason);
        std::wstring text = TakeBstr(reason);
        Empty(pDocument);
        return text.empty() ? L"error" : text;
    }
    TComPtr<IXMLDOMDocumentType> type;
    if (SUCCEEDED(pDocument->get_doctype(type.Put())) && type) {
        Empty(pDocument);
        return std::wstring(cDocumentTypeRefused);
    }
    return {};
}

/// Enough of the bytes' encoding to look for markup: the byte-order mark or the pattern of "<" and NUL, else
/// UTF-8 (an ASCII-compatible code page shows its markup the same way).
std::wstring DecodeForScan(std::span<const std::byte> pBytes)
{
    const auto at = [&](size_t i) { return i < pBytes.size() ? static_cast<unsigned char>(pBytes[i]) : 0x100u; };
    const auto utf16 = [&](size_t pFrom, bool pBigEndian) {
        std::wstring text;
        for (size_t i = pFrom; i + 1 < pBytes.size(); i += 2)
            text += static_cast<wchar_t>(pBigEndian ? at(i) << 8 | at(i + 1) : at(i + 1) << 8 | at(i));
        return text;
    };
    if (at(0) == 0xFF && at(1) == 0xFE)
        return utf16(2, false);
    if (at(0) == 0xFE && at(1) == 0xFF)
        return utf16(2, true);
    if (at(0) == '<' && at(1) == 0)
        return utf16(0, false);
    if (at(0) == 0 && at(1) == '<')
        return utf16(0, true);
    std::string_view text(reinterpret_cast<const char*>(pBytes.data()), pBytes.size());
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return FromUtf8(text);
}

/// Writes a tree as text. Characters that XML forbids are dropped, CR is written as a reference so that it
/// survives the parser's line-end rule, and "]]>" never ends a CDATA section early.
class TTreeWriter {
public:
    explicit TTreeWriter(bool pIndent) : fIndent(pIndent) {}

    void WriteNode(IXMLDOMNode* pNode, size_t pDepth)
    {
        switch (NodeType(pNode)) {
        case NODE_DOCUMENT:
            WriteChildrenOfDocument(pNode);
            break;
        case NODE_ELEMENT:
            WriteElement(pNode, pDepth);
            break;
        case NODE_TEXT:
            WriteText(NodeValue(pNode));
            break;
        case NODE_CDATA_SECTION:
            WriteCData(NodeValue(pNode));
            break;
        case NODE_COMMENT:
            fText += L"<!--" + RemoveIllegalXmlCharacters(NodeValue(pNode)) + L"-->";
            break;
        case NODE_PROCESSING_INSTRUCTION:
            WriteInstruction(pNode);
            break;
        default: // entity references and document types never come from a document we accept
            break;
        }
    }

    std::wstring Take() { return std::move(fText); }

private:
    void WriteChildrenOfDocument(IXMLDOMNode* pDocument)
    {
        for (TXmlNode child = FirstChild(pDocument); child; child = NextSibling(child.Get())) {
            const DOMNodeType type = NodeType(child.Get());
            if (type == NODE_TEXT)
                continue;
            WriteNode(child.Get(), 0);
            if (fIndent || type == NODE_PROCESSING_INSTRUCTION)
                fText += cLineBreak;
        }
    }

    void WriteInstruction(IXMLDOMNode* pNode)
    {
        const std::wstring target = NodeName(pNode);
        if (target == L"xml") {
            // The bytes are always UTF-8, whatever a hand-written declaration said.
            const std::wstring data = NodeValue(pNode);
            fText += L"<?xml version=\"1.0\" encoding=\"UTF-8\"";
            if (data.find(L"standalone=\"yes\"") != std::wstring::npos ||
                data.find(L"standalone='yes'") != std::wstring::npos)
                fText += L" standalone=\"yes\"";
            fText += L"?>";
        } else {
            fText += L"<?" + target + L" " + RemoveIllegalXmlCharacters(NodeValue(pNode)) + L"?>";
        }
    }

    void WriteElement(IXMLDOMNode* pNode, size_t pDepth)
    {
        const std::wstring name = NodeName(pNode);
        fText += L'<';
        fText += name;
        WriteAttributes(pNode);
        bool hasElements = false, hasContent = false, hasText = false;
        for (TXmlNode child = FirstChild(pNode); child; child = NextSibling(child.Get())) {
            hasContent = true;
            const DOMNodeType type = NodeType(child.Get());
            hasElements = hasElements || type == NODE_ELEMENT;
            hasText = hasText || type == NODE_CDATA_SECTION || (type == NODE_TEXT && !IsBlank(NodeValue(child.Get())));
        }
        if (!hasContent) {
            fText += L"/>";
            return;
        }
        fText += L'>';
        // Text beside elements (mixed content, found only in hand-written elements) is written as it stands: line
        // breaks and indents put between its parts would join the text at the next load and grow at every save.
        const bool layout = fIndent && hasElements && !hasText;
        for (TXmlNode child = FirstChild(pNode); child; child = NextSibling(child.Get())) {
            if (layout) {
                // Blank text between elements is layout, which we write ourselves.
                if (NodeType(child.Get()) == NODE_TEXT && IsBlank(NodeValue(child.Get())))
                    continue;
                NewLine(pDepth + 1);
            }
            WriteNode(child.Get(), pDepth + 1);
        }
        if (layout)
            NewLine(pDepth);
        fText += L"</" + name + L">";
    }

    void WriteAttributes(IXMLDOMNode* pNode)
    {
        TComPtr<IXMLDOMNamedNodeMap> attributes;
        CheckXml(pNode->get_attributes(attributes.Put()), L"IXMLDOMNode.attributes");
        long count = 0;
        if (attributes)
            CheckXml(attributes->get_length(&count), L"IXMLDOMNamedNodeMap.length");
        for (long i = 0; i < count; ++i) {
            TXmlNode attribute;
            CheckXml(attributes->get_item(i, attribute.Put()), L"IXMLDOMNamedNodeMap.item");
            fText += L' ';
            fText += NodeName(attribute.Get());
            fText += L"=\"";
            AppendXmlEscaped(fText, RemoveIllegalXmlCharacters(NodeValue(attribute.Get())), TXmlEscape::xeAttribute);
            fText += L'"';
        }
    }

    void WriteText(std::wstring_view pText)
    {
        AppendXmlEscaped(fText, RemoveIllegalXmlCharacters(pText), TXmlEscape::xeText);
    }

    void WriteCData(std::wstring_view pText)
    {
        const std::wstring text = RemoveIllegalXmlCharacters(pText);
        std::wstring_view rest = text;
        fText += L"<![CDATA[";
        while (!rest.empty()) {
            const size_t stop = std::min(rest.find(L"]]>"), rest.find(L'\r'));
            if (stop == std::wstring_view::npos) {
                fText += rest;
                break;
            }
            if (rest[stop] == L'\r') {
                fText += rest.substr(0, stop);
                fText += L"]]>&#13;<![CDATA[";
                rest.remove_prefix(stop + 1);
            } else {
                fText += rest.substr(0, stop + 2);
                fText += L"]]><![CDATA[";
                rest.remove_prefix(stop + 2);
            }
        }
        fText += L"]]>";
    }

    void NewLine(size_t pDepth)
    {
        fText += cLineBreak;
        for (size_t i = 0; i < pDepth; ++i)
            fText += cIndentStep;
    }

    bool fIndent;
    std::wstring fText;
};

} // namespace

TXmlDocument TZubXmlDomElement::CreateDOMDocumentSecure()
{
    try {
        return NewDocument();
    } catch (const std::exception& error) {
        ShowXmlError(std::wstring(cCreateFailed) + std::wstring(cLineBreak) + ExceptionMessage(error));
        return {};
    }
}

TXmlDocument TZubXmlDomElement::GetXMLDocumentByXMLString(std::wstring_view pXmlRaw)
{
    TXmlDocument document = NewDocument();
    LoadFromText(document, pXmlRaw);
    return document;
}

std::wstring TZubXmlDomElement::LoadFromText(const TXmlDocument& pDocument, std::wstring_view pText)
{
    Empty(pDocument);
    MakeSafe(pDocument);
    if (HasDocumentTypeDeclaration(pText))
        return std::wstring(cDocumentTypeRefused);
    VARIANT_BOOL parsed = VARIANT_FALSE;
    // A text that does not parse may fail the call itself; the parse error tells why either way.
    CheckLoad(pDocument, pDocument->loadXML(MakeBstr(pText).Get(), &parsed), L"IXMLDOMDocument.loadXML");
    return ParseResult(pDocument, parsed);
}

std::wstring TZubXmlDomElement::LoadFromBytes(const TXmlDocument& pDocument, std::span<const std::byte> pBytes)
{
    Empty(pDocument);
    MakeSafe(pDocument);
    if (HasDocumentTypeDeclaration(DecodeForScan(pBytes)))
        return std::wstring(cDocumentTypeRefused);
    TComPtr<IStream> stream = TComPtr<IStream>::Attach(
        SHCreateMemStream(reinterpret_cast<const BYTE*>(pBytes.data()), static_cast<UINT>(pBytes.size())));
    if (!stream)
        throw EComError(E_OUTOFMEMORY, L"SHCreateMemStream");
    VARIANT source;
    VariantInit(&source);
    source.vt = VT_UNKNOWN;
    source.punkVal = stream.Get();
    VARIANT_BOOL parsed = VARIANT_FALSE;
    CheckLoad(pDocument, pDocument->load(source, &parsed), L"IXMLDOMDocument.load");
    return ParseResult(pDocument, parsed);
}

std::vector<std::byte> TZubXmlDomElement::SaveToBytes(const TXmlDocument& pDocument, bool pIndent)
{
    TTreeWriter writer(pIndent);
    writer.WriteNode(pDocument.Get(), 0);
    const std::string bytes = ToUtf8(writer.Take());
    const auto* first = reinterpret_cast<const std::byte*>(bytes.data());
    return std::vector<std::byte>(first, first + bytes.size());
}

std::wstring TZubXmlDomElement::GetNodeXML(const TXmlNode& pXmlNode, bool pIndent)
{
    if (!pXmlNode)
        return {};
    try {
        TTreeWriter writer(pIndent);
        writer.WriteNode(pXmlNode.Get(), 0);
        return writer.Take();
    } catch (const std::exception& error) {
        ShowXmlMessage(ExceptionMessage(error));
        return {};
    }
}

} // namespace zub
