/*
 * Checks the conversion of non-ASCII text to numeric references, and the reading, validating and
 * writing of XML document files. A file that is missing, does not parse or carries a document type
 * yields no document, and the validity check rejects the same three. The two file tests each work
 * in their own TFileScratch folder.
 */
#include "options/XmlUtils.h"

#include "XmlFixture.h"
#include "options/XmlDom.h"

namespace zub {

TEST(XmlUtilsTest, NonAsciiCharactersBecomeOneReferenceEach)
{
    // Markup characters stay as they are. A surrogate pair gives one reference: D83D DE00 is
    // U+1F600, decimal 128512. A lone surrogate becomes 65533, the replacement character U+FFFD.
    const struct {
        std::wstring_view text, references;
    } cases[] = {
        {L"Gr\u00FC\u00DFe", L"Gr&#252;&#223;e"},
        {L"plain <ascii>", L"plain <ascii>"},
        {L"", L""},
        {L"\U0001F600!", L"&#128512;!"},
        {std::wstring_view(L"\xD800x", 2), L"&#65533;x"},
    };
    for (const auto& [text, references] : cases)
        EXPECT_EQ(TXmlUtils::ConvertToNumericCharacterReference(text), references);
}

TEST(XmlUtilsTest, DocumentsAreReadFromFilesOnlyWhenTheyParse)
{
    TFileScratch scratch;
    const std::wstring empty = scratch / L"empty.xml", broken = scratch / L"broken.xml", good = scratch / L"good.xml",
                       typed = scratch / L"typed.xml";
    WriteFileText(empty, "");
    WriteFileText(broken, "not xml at all");
    WriteFileText(good, "<?xml version=\"1.1\" encoding=\"UTF-8\" standalone=\"yes\"?><a><b>1</b></a>");
    WriteFileText(typed, "<!DOCTYPE a SYSTEM \"http://example.com/a.dtd\"><a/>");

    // An empty file still counts as a document and gets the default declaration, unlike a file
    // with unparsable content.
    const auto fromEmpty = TXmlUtils::ReadXMLDocumentFromFile(empty);
    ASSERT_TRUE(fromEmpty);
    EXPECT_EQ(fromEmpty->Version, L"1.0");
    EXPECT_EQ(fromEmpty->Encoding, L"UTF-8");
    EXPECT_EQ(fromEmpty->StandAlone, L"no");
    EXPECT_FALSE(TXmlUtils::ReadXMLDocumentFromFile(broken));
    EXPECT_FALSE(TXmlUtils::ReadXMLDocumentFromFile(typed));
    EXPECT_FALSE(TXmlUtils::ReadXMLDocumentFromFile(scratch / L"missing.xml"));
    const auto fromGood = TXmlUtils::ReadXMLDocumentFromFile(good);
    ASSERT_TRUE(fromGood);
    EXPECT_EQ(fromGood->StandAlone, L"yes");

    EXPECT_TRUE(TXmlUtils::IsValidXMLFile(good));
    EXPECT_FALSE(TXmlUtils::IsValidXMLFile(broken));
    EXPECT_FALSE(TXmlUtils::IsValidXMLFile(typed));
    EXPECT_FALSE(TXmlUtils::IsValidXMLFile(scratch / L"missing.xml"));
}

TEST(XmlUtilsTest, DocumentsAreWrittenWithTheirDeclaration)
{
    TFileScratch scratch;
    const std::wstring file = scratch / L"new\\folder\\doc.xml";
    TXmlFileDocument document;
    document.Dom = TZubXmlDomElement::GetXMLDocumentByXMLString(L"<a><b>\u00E4</b></a>");
    // An empty path or a null document is refused without creating the file. The save that follows
    // must also create both missing folders.
    EXPECT_FALSE(TXmlUtils::WriteXMLDocumentToFile(&document, L""));
    EXPECT_FALSE(TXmlUtils::WriteXMLDocumentToFile(nullptr, file));
    EXPECT_FALSE(FileExistsLong(file));
    ASSERT_TRUE(TXmlUtils::SaveXMLDocumentToFile(&document, file));
    EXPECT_EQ(FileText(file), "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                              "<a>\r\n  <b>\xC3\xA4</b>\r\n</a>\r\n");
    EXPECT_TRUE(TXmlUtils::IsValidXMLFile(file));
    EXPECT_EQ(Host({"xmllint", "--noout", HostPath(file)}), "");
}

} // namespace zub
