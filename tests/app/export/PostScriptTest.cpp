#include "ExportFixture.h"
#include "app/export/TreePrint.h"
#include "platform/runtime/ScratchFolder.h"
#include "ui/PrintJob.h"
#include "ui/Printer.h"

#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <winspool.h>

namespace zub {
namespace {

/// A PostScript printer on the port "FILE:", driven by the system's PostScript driver with a small description of
/// an A4 printer; each document goes to the file named in Output.
class TPostScriptPrinter final : public IPrinterDcSource {
public:
    static constexpr wchar_t cName[] = L"Zub PostScript";

    TPostScriptPrinter()
    {
        // The description lies in the driver folder, where the driver looks for it.
        wchar_t folder[MAX_PATH] = {};
        DWORD needed = 0;
        GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder), &needed);
        const std::wstring description = std::wstring(folder) + L"\\zub.ppd";
        const std::string text = "*PPD-Adobe: \"4.3\"\n*FormatVersion: \"4.3\"\n*FileVersion: \"1.0\"\n"
                                 "*LanguageVersion: English\n*LanguageEncoding: ISOLatin1\n*PCFileName: \"ZUB.PPD\"\n"
                                 "*Manufacturer: \"Zub\"\n*Product: \"(Zub)\"\n*ModelName: \"Zub PostScript\"\n"
                                 "*ShortNickName: \"Zub PostScript\"\n*NickName: \"Zub PostScript\"\n"
                                 "*PSVersion: \"(3010.000) 0\"\n*LanguageLevel: \"3\"\n*ColorDevice: False\n"
                                 "*DefaultColorSpace: Gray\n*FileSystem: False\n*LandscapeOrientation: Plus90\n"
                                 "*TTRasterizer: Type42\n*DefaultResolution: 300dpi\n"
                                 "*OpenUI *PageSize: PickOne\n*DefaultPageSize: A4\n"
                                 "*PageSize A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageSize\n"
                                 "*OpenUI *PageRegion: PickOne\n*DefaultPageRegion: A4\n"
                                 "*PageRegion A4/A4: \"<</PageSize[595 842]>>setpagedevice\"\n*CloseUI: *PageRegion\n"
                                 "*DefaultImageableArea: A4\n*ImageableArea A4/A4: \"18 18 577 824\"\n"
                                 "*DefaultPaperDimension: A4\n*PaperDimension A4/A4: \"595 842\"\n"
                                 "*DefaultFont: Helvetica\n*Font Helvetica: Standard \"(001.006)\" Standard ROM\n"
                                 "*Font Helvetica-Bold: Standard \"(001.007)\" Standard ROM\n";
        ReplaceFileBytes(description, std::as_bytes(std::span(text)));
        // A printer of an earlier run goes first, so that this run's description holds.
        HANDLE old = nullptr;
        if (OpenPrinterW(const_cast<wchar_t*>(cName), &old, nullptr)) {
            DeletePrinter(old);
            ClosePrinter(old);
        }
        DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(cName));
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        driver.pName = const_cast<wchar_t*>(cName);
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(L"zub.ppd");
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        Ready = AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0);
        PRINTER_INFO_2W printer{};
        printer.pPrinterName = const_cast<wchar_t*>(cName);
        printer.pPortName = const_cast<wchar_t*>(L"FILE:");
        printer.pDriverName = const_cast<wchar_t*>(cName);
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        HANDLE added = Ready ? AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer)) : nullptr;
        if (added)
            ClosePrinter(added);
        Ready = Ready && added;
    }

    std::wstring DefaultPrinter() override { return cName; }
    HDC CreateDc(const std::wstring& pPrinter) override
    {
        return CreateDCW(L"WINSPOOL", pPrinter.c_str(), nullptr, nullptr);
    }
    void DeleteDc(HDC pDc) noexcept override { DeleteDC(pDc); }
    int StartDoc(HDC pDc, const std::wstring& pTitle) override
    {
        DOCINFOW document{sizeof(document)};
        document.lpszDocName = pTitle.c_str();
        document.lpszOutput = Output.c_str();
        return ::StartDocW(pDc, &document);
    }
    int StartPage(HDC pDc) override { return ::StartPage(pDc); }
    int EndPage(HDC pDc) override { return ::EndPage(pDc); }
    int EndDoc(HDC pDc) override { return ::EndDoc(pDc); }
    int AbortDoc(HDC pDc) noexcept override { return ::AbortDoc(pDc); }
    int DeviceCaps(HDC pDc, int pIndex) override { return GetDeviceCaps(pDc, pIndex); }

    bool Ready = false;
    std::wstring Output;
};

size_t Occurrences(const std::string& pText, const std::string& pPart)
{
    size_t count = 0;
    for (size_t at = pText.find(pPart); at != std::string::npos; at = pText.find(pPart, at + 1))
        ++count;
    return count;
}

/// The characters each page draws, in drawing order and without blanks: the driver shows text glyph by glyph.
std::vector<std::string> PageTexts(const std::string& pPostScript)
{
    static const std::map<std::string, char> names{
        {"zero", '0'},  {"one", '1'},   {"two", '2'},  {"three", '3'}, {"four", '4'},   {"five", '5'}, {"six", '6'},
        {"seven", '7'}, {"eight", '8'}, {"nine", '9'}, {"colon", ':'}, {"period", '.'}, {"slash", '/'}};
    std::vector<std::string> pages;
    std::istringstream lines(pPostScript);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("%%Page: "))
            pages.emplace_back();
        const size_t show = line.find(" glyphshow");
        if (pages.empty() || !line.starts_with("/") || show == std::string::npos)
            continue;
        const std::string name = line.substr(1, show - 1);
        if (name.size() == 1)
            pages.back() += name;
        else if (const auto found = names.find(name); found != names.end())
            pages.back() += found->second;
    }
    return pages;
}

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
        EXPECT_EQ(Occurrences(page, "NameSize"), 1u) << page;
        // The printable height of 806 points holds 65 rows under one heading line.
        EXPECT_EQ(Occurrences(page, "name"), page == pages[0] ? 65u : 35u) << page;
    }
    EXPECT_EQ(Occurrences(pages[0], "Page1"), 1u);
    EXPECT_EQ(Occurrences(pages[1], "Page2"), 1u);
}

} // namespace
} // namespace zub
