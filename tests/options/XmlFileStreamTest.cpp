/*
 * Checks the bytes TXmlFileStream puts on disk, from the UTF-8 mark and the declaration down to
 * line breaks and escaped text. Most cases send a stream a run of calls from StartDocument to
 * EndDocument on one scratch file and compare the result with a literal text. The buffering case
 * watches the file grow instead and lets xmllint count the elements. StartDocument has to come
 * before other output, and EndDocument before the comparison, because output is held in a buffer.
 */
#include "options/XmlFileStream.h"

#include "XmlFixture.h"
#include "foundation/files/Patterns.h"
#include "platform/runtime/Stream.h"
#include "platform/runtime/StringList.h"

namespace zub {

namespace {

/// The UTF-8 mark followed by pText.
std::string Marked(std::string_view pText)
{
    std::string text = "\xEF\xBB\xBF";
    text.append(pText);
    return text;
}

class XmlFileStreamTest : public ::testing::Test {
protected:
    TFileScratch fScratch;
    // Uses fScratch, so it has to stay declared after it. No test here creates the folder out
    // before opening a stream in it.
    std::wstring fFile = fScratch / L"out\\export.xml";
};

} // namespace

TEST_F(XmlFileStreamTest, WritesTheExactBytes)
{
    {
        // Encoding() gives this name back, yet the declaration expected below says UTF-8.
        TXmlFileStream stream(fFile, false, L"ISO-8859-1");
        stream.SetIndent(true);
        stream.SetEmptyShortForm(true);
        stream.StartDocument();
        TXmlAttributes attributes;
        attributes.AddAttribute(L"v", L"a\"b<c&d");
        stream.StartElement(L"a", &attributes);
        stream.AddElement(L"b", L"x<y", nullptr);
        stream.AddElement(L"c");
        // The end name is not matched against the open element: d is closed as e and written that
        // way.
        stream.StartElement(L"d");
        stream.EndElement(L"e");
        // The ampersand is escaped although the text looks escaped already, and the two characters
        // XML 1.0 forbids are dropped, so z follows directly.
        stream.Characters(L"&lt;\uFFFF\u0001z");
        stream.ProcessingInstruction(L"pi", L"data <raw>");
        stream.WriteFileTimeToXMLFile(L"t", FILETIME{0xFFFFFFFF, 1});
        TStringList patterns{L"*.txt", L"a&b"};
        stream.WritePatternsToXMLFile(patterns, L"Include");
        stream.WritePatternsToXMLFile(TStringList(), L"Empty");
        // Named after the list: a pattern list by its name, another list by its class.
        stream.WritePatternsToXMLFile(TCustomPatterns(L"Exclude", false));
        stream.WritePatternsToXMLFile(TStringList{L"x"});
        stream.EndElement(L"a");
        stream.EndDocument();
        EXPECT_EQ(stream.Encoding(), L"ISO-8859-1");
    }
    EXPECT_EQ(FileText(fFile), Marked("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
                                      "<a v=\"a&quot;b&lt;c&amp;d\">\r\n<b>x&lt;y</b>\r\n<c/>\r\n"
                                      "<d></e>\r\n&amp;lt;z<?pi data <raw>?>\r\n"
                                      "<t Low=\"4294967295\" High=\"1\"/>\r\n"
                                      "<Include>\r\n<pattern>*.txt</pattern>\r\n<pattern>a&amp;b</pattern>\r\n"
                                      "</Include>\r\n<Empty/>\r\n<Exclude/>\r\n"
                                      "<TStringList>\r\n<pattern>x</pattern>\r\n</TStringList>\r\n</a>\r\n"));
}

TEST_F(XmlFileStreamTest, WithoutIndentAndShortFormEveryElementIsClosedInFull)
{
    TXmlFileStream stream(fFile, false);
    stream.SetIncludeProlog(false);
    stream.StartDocument();
    stream.StartElement(L"x");
    stream.AddElement(L"y");
    stream.EndElement(L"x");
    // The stream is still alive when the file is read, so EndDocument itself must bring the
    // buffered bytes to disk.
    stream.EndDocument();
    EXPECT_EQ(FileText(fFile), Marked("<x><y></y></x>"));
}

TEST_F(XmlFileStreamTest, AppendingWritesNeitherMarkNorDeclaration)
{
    for (int round = 0; round < 2; ++round) {
        TXmlFileStream stream(fFile, true);
        stream.StartDocument();
        stream.AddElement(L"r" + std::to_wstring(round), L"\u00E4", nullptr);
        stream.EndDocument();
    }
    EXPECT_EQ(FileText(fFile), Marked("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>"
                                      "<r0>\xC3\xA4</r0><r1>\xC3\xA4</r1>"));
    // Starting again without append replaces the file.
    TXmlFileStream replacing(fFile, false);
    replacing.SetIncludeProlog(false);
    replacing.StartDocument();
    replacing.AddElement(L"only");
    replacing.EndDocument();
    EXPECT_EQ(FileText(fFile), Marked("<only></only>"));
}

TEST_F(XmlFileStreamTest, BuffersFourKilobytesBetweenWrites)
{
    TXmlFileStream stream(fFile, false);
    stream.StartDocument();
    stream.StartElement(L"list");
    size_t writes = 0, lastSize = 0, total = 0;
    for (int i = 0; i < 5000; ++i) {
        stream.AddElement(L"e", std::to_wstring(i), nullptr);
        // The tags take 7 bytes and the digits of 0 to 4999 take 18890, so total ends at 35000 +
        // 18890 = 53890.
        total += 7 + std::to_string(i).size();
        const size_t size = static_cast<size_t>(GetFileSizeLong(fFile));
        if (size != lastSize) {
            ++writes;
            // Growth by less than nearly a full buffer would mean an early write; 64 bytes are
            // allowed for an element that no longer fits.
            EXPECT_GE(size - lastSize, TXmlFileStream::cBufferSize - 64) << i;
            lastSize = size;
        }
    }
    stream.EndElement(L"list");
    stream.EndDocument();
    EXPECT_LE(writes, total / (TXmlFileStream::cBufferSize - 64) + 1);
    EXPECT_GT(writes, 10u);
    EXPECT_EQ(Host({"xmllint", "--noout", "--xpath", "count(/list/e)", HostPath(fFile)}), "5000\n");
}

TEST_F(XmlFileStreamTest, WritingWithoutADocumentIsAnError)
{
    TXmlFileStream stream(fFile, false);
    EXPECT_THROW(stream.AddElement(L"x"), EWriteError);
}

} // namespace zub
