/*
 * Writes a pattern set into a DOM document, saves it and has the external tool xmllint read the
 * file back, so that structure and escaping are judged by a parser independent of the writing
 * code.
 */
#include "options/PatternsXml.h"

#include "XmlFixture.h"
#include "foundation/core/Exceptions.h"
#include "foundation/files/Patterns.h"
#include "options/XmlDom.h"
#include "options/XmlUtils.h"

namespace zub {

TEST(PatternsXmlTest, TheSetBecomesOneElementWithAPatternPerEntry)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"patterns.xml";
    TXmlFileDocument document;
    document.Dom = TZubXmlDomElement::GetXMLDocumentByXMLString(L"<Settings/>");
    ASSERT_TRUE(document.Dom);
    TComPtr<IXMLDOMElement> root;
    ASSERT_EQ(document.Dom->get_documentElement(root.Put()), S_OK);
    const TXmlNode rootNode = root.As<IXMLDOMNode>();

    TPatterns patterns(L"Extensions", false);
    patterns.AssignFromString(L"*.txt;a&b <c>");
    WritePatternsToXMLNode(patterns, rootNode, document.Dom);

    // The set's name becomes the element's name, so one with a space is refused. The count of 1
    // below shows that the refused call left no element behind.
    TPatterns badName(L"no name", false);
    badName.Add(L"x");
    EXPECT_THROW(WritePatternsToXMLNode(badName, rootNode, document.Dom), EInvalidArgumentValue);

    ASSERT_TRUE(TXmlUtils::SaveXMLDocumentToFile(&document, file));
    EXPECT_EQ(Host({"xmllint", "--noout", HostPath(file)}), "");
    EXPECT_EQ(Host({"xmllint", "--xpath", "count(/Settings/*)", HostPath(file)}), "1\n");
    EXPECT_EQ(Host({"xmllint", "--xpath", "string(/Settings/Extensions/pattern[1])", HostPath(file)}), "*.txt\n");
    EXPECT_EQ(Host({"xmllint", "--xpath", "string(/Settings/Extensions/pattern[2])", HostPath(file)}), "a&b <c>\n");
}

} // namespace zub
