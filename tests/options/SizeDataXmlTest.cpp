/*
 * Writes a set of size counters as one XML element through a file stream, then searches the bytes
 * on disk for the exact text of the element.
 */
#include <gtest/gtest.h>

#include "foundation/columns/SizeData.h"
#include "foundation/files/FileFixture.h"
#include "options/XmlElementWriter.h"
#include "platform/runtime/FileBytes.h"

namespace zub {

TEST(SizeDataXmlTest, CountersWriteTheirElementIntoAnXmlFile)
{
    const TFileScratch scratch;
    const std::wstring path = scratch / L"Report.xml";
    TSizeData data;
    // 5 shifted by 32 bits is 21474836480, too large for a 32-bit counter.
    data.SetSize(int64_t{5} << 32);
    data.SetAllocated(4096);
    data.SetFiles(3);
    // The 2 appears as CDRom 4096, so this attribute is not the raw number.
    data.SetCDSize(2);
    {
        // The block ends the stream before the file is read back.
        TXmlFileStream stream(path, false);
        stream.StartDocument();
        stream.StartElement(L"Report");
        TXmlElementWriter writer(stream);
        data.WriteToXMLFile(writer, L"Drive", L"C:\\ & <D:>", TViewTypes{TViewType::vt_CDSize});
        stream.EndElement(L"Report");
        stream.EndDocument();
    }
    const std::vector<std::byte> bytes = ReadFileBytes(path);
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    EXPECT_NE(text.find("<Drive name=\"C:\\ &amp; &lt;D:&gt;\" Size=\"21474836480\" Allocated=\"4096\" CDRom=\"4096\" "
                        "Files=\"3\" Folders=\"0\" Compression=\"0\""),
              std::string::npos)
        << text;
}

} // namespace zub
