/*
 * Prints a list of 100 rows through a real PostScript printer device into a file and reads the
 * texts of each page back from it. The printer and the error callback are global, so both are
 * installed before PrintTree and put back after it.
 */
#include "ExportFixture.h"
#include "app/export/TreePrint.h"
#include "platform/runtime/ScratchFolder.h"
#include "support/PostScriptPrinter.h"
#include "ui/PrintJob.h"
#include "ui/Printer.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

TEST(PostScriptTest, AReportOnAPostScriptPrinterHasItsPagesHeadingAndFooters)
{
    TScratchFolder folder;
    TPostScriptPrinter device;
    ASSERT_TRUE(device.Ready) << GetLastError();
    device.Output = folder.File(L"report.ps");
    TPrinter printer(device);
    TPrinter* previous = InstallPrinter(&printer);
    std::wstring errors;
    const TPrinterErrorDialog previousDialog =
        SetPrinterErrorDialog([&](const std::wstring& pMessage) { errors += pMessage; });
    TTextTree list({L"Name", L"Size"});
    for (int i = 0; i < 100; ++i)
        list.Add({L"name" + std::to_wstring(i), L"1 KB"});
    PrintTree(list.Tree(), L"Heading", false, {}, 32);
    // Both globals are restored before the next ASSERT, which would leave the function and keep
    // pointers to local objects installed.
    SetPrinterErrorDialog(previousDialog);
    InstallPrinter(previous);
    ASSERT_EQ(errors, L"");

    const std::string postScript = FileText(device.Output);
    EXPECT_TRUE(postScript.starts_with("%!PS")) << postScript.substr(0, 200);
    ASSERT_EQ(Occurrences(postScript, "%%Page: "), 2u);
    const std::vector<std::string> pages = PageTexts(postScript);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(Occurrences(pages[0], "Heading"), 1u) << pages[0];
    EXPECT_EQ(Occurrences(pages[1], "Heading"), 0u) << pages[1];
    for (const std::string& page : pages) {
        // The texts of a page are joined without gaps, hence "NameSize" and "Page1". The search
        // minds case, so the header "Name" is not counted among the rows: 65 + 35 = 100.
        EXPECT_EQ(Occurrences(page, "NameSize"), 1u) << page;
        // The printable height of 806 points holds 65 rows under one heading line.
        EXPECT_EQ(Occurrences(page, "name"), page == pages[0] ? 65u : 35u) << page;
    }
    EXPECT_EQ(Occurrences(pages[0], "Page1"), 1u);
    EXPECT_EQ(Occurrences(pages[1], "Page2"), 1u);
}

} // namespace
} // namespace zub
