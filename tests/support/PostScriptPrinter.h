// A real printer of the system's PostScript driver that prints to a file, and a reader of the pages it wrote.
#pragma once

#include "platform/runtime/FileBytes.h"
#include "platform/widgets/PrinterCanvas.h"

#include <cwctype>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <vector>
#include <winspool.h>

namespace zub {

/// A PostScript printer on the port "FILE:", driven by the system's PostScript driver with a small description of
/// an A4 printer; each document goes to the file named in Output.
class TPostScriptPrinter final : public IPrinterDcSource {
public:
    /// Test programs that run at the same time each take a printer of their own name.
    explicit TPostScriptPrinter(std::wstring pName = L"Zub PostScript") : fName(std::move(pName))
    {
        // The description lies in the driver folder, where the driver looks for it.
        wchar_t folder[MAX_PATH] = {};
        DWORD needed = 0;
        // The folder is needed only to write the description; the driver entry below names the
        // file without it.
        GetPrinterDriverDirectoryW(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder), sizeof(folder), &needed);
        std::wstring file;
        // The printer's name becomes a file name: "Zub PostScript" gives "Zub_PostScript.ppd".
        for (const wchar_t c : fName)
            file += iswalnum(c) ? c : L'_';
        file += L".ppd";
        const std::wstring description = std::wstring(folder) + L"\\" + file;
        // Sizes are in points of 1/72 inch: A4 is 595 by 842, and the printable area keeps 18
        // points, a quarter inch, free on each side (595 - 577 and 842 - 824). At 300 dpi the
        // printable width of 559 points comes to about 2329 pixels.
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
        // The file must be there before the driver that names it is added.
        ReplaceFileBytes(description, std::as_bytes(std::span(text)));
        // A printer of an earlier run goes first, so that this run's description holds.
        HANDLE old = nullptr;
        // The printer goes before its driver, because a driver still in use by a printer can't be
        // deleted. On a first run there is none to open and the step is skipped.
        if (OpenPrinterW(const_cast<wchar_t*>(fName.c_str()), &old, nullptr)) {
            DeletePrinter(old);
            ClosePrinter(old);
        }
        // The result is ignored, as there may be no such driver yet.
        DeletePrinterDriverW(nullptr, nullptr, const_cast<wchar_t*>(fName.c_str()));
        DRIVER_INFO_3W driver{};
        driver.cVersion = 3;
        // The driver bears the printer's name, so each test program gets a driver and description
        // of its own; pDriverName below must match it.
        driver.pName = const_cast<wchar_t*>(fName.c_str());
        // This is Wine's PostScript driver, which serves as both driver and configuration module.
        driver.pDriverPath = const_cast<wchar_t*>(L"wineps.drv");
        driver.pDataFile = const_cast<wchar_t*>(file.c_str());
        driver.pConfigFile = const_cast<wchar_t*>(L"wineps.drv");
        Ready = AddPrinterDriverExW(nullptr, 3, reinterpret_cast<BYTE*>(&driver), 0);
        PRINTER_INFO_2W printer{};
        printer.pPrinterName = const_cast<wchar_t*>(fName.c_str());
        printer.pPortName = const_cast<wchar_t*>(L"FILE:");
        printer.pDriverName = const_cast<wchar_t*>(fName.c_str());
        printer.pPrintProcessor = const_cast<wchar_t*>(L"WinPrint");
        // Raw data passes the print processor unchanged, so the file holds the PostScript as the
        // driver wrote it.
        printer.pDatatype = const_cast<wchar_t*>(L"RAW");
        // The level 2 has to match PRINTER_INFO_2W, as the 3 above matches DRIVER_INFO_3W.
        HANDLE added = Ready ? AddPrinterW(nullptr, 2, reinterpret_cast<BYTE*>(&printer)) : nullptr;
        // Closing the handle doesn't remove the printer. It stays installed until a later run with
        // the same name deletes it.
        if (added)
            ClosePrinter(added);
        // True only when both driver and printer were added; a test has to look at it before
        // printing.
        Ready = Ready && added;
    }

    std::wstring DefaultPrinter() override { return fName; }
    HDC CreateDc(const std::wstring& pPrinter) override
    {
        return CreateDCW(L"WINSPOOL", pPrinter.c_str(), nullptr, nullptr);
    }
    void DeleteDc(HDC pDc) noexcept override { DeleteDC(pDc); }
    int StartDoc(HDC pDc, const std::wstring& pTitle) override
    {
        DOCINFOW document{sizeof(document)};
        document.lpszDocName = pTitle.c_str();
        // Naming the file here keeps the "FILE:" port from asking the user for one.
        document.lpszOutput = Output.c_str();
        return ::StartDocW(pDc, &document);
    }
    // The leading :: reaches the system's function; without it the method would call itself.
    int StartPage(HDC pDc) override { return ::StartPage(pDc); }
    int EndPage(HDC pDc) override { return ::EndPage(pDc); }
    int EndDoc(HDC pDc) override { return ::EndDoc(pDc); }
    int AbortDoc(HDC pDc) noexcept override { return ::AbortDoc(pDc); }
    int DeviceCaps(HDC pDc, int pIndex) override { return GetDeviceCaps(pDc, pIndex); }

    bool Ready = false;
    // Read when a document starts, so set it before StartDoc; a later change applies to the next
    // document.
    std::wstring Output;

private:
    std::wstring fName;
};

// Counts overlapping matches too, since the search goes on one character after each hit: "aa"
// occurs twice in "aaa".
inline size_t Occurrences(const std::string& pText, const std::string& pPart)
{
    size_t count = 0;
    for (size_t at = pText.find(pPart); at != std::string::npos; at = pText.find(pPart, at + 1))
        ++count;
    return count;
}

/// The characters each page draws, in drawing order and without blanks: the driver shows text glyph by glyph.
inline std::vector<std::string> PageTexts(const std::string& pPostScript)
{
    // Letters are their own glyph names, so only digits and punctuation need a translation.
    static const std::map<std::string, char> names{{"zero", '0'},  {"one", '1'},   {"two", '2'},   {"three", '3'},
                                                   {"four", '4'},  {"five", '5'},  {"six", '6'},   {"seven", '7'},
                                                   {"eight", '8'}, {"nine", '9'},  {"colon", ':'}, {"period", '.'},
                                                   {"slash", '/'}, {"hyphen", '-'}};
    std::vector<std::string> pages;
    std::istringstream lines(pPostScript);
    for (std::string line; std::getline(lines, line);) {
        // The colon and blank keep the "%%Pages:" line from counting as a page. A page that draws
        // nothing stays as an empty string, so positions match page order.
        if (line.starts_with("%%Page: "))
            pages.emplace_back();
        const size_t show = line.find(" glyphshow");
        // Skips whatever comes before the first page, where pages.back() would have no element.
        if (pages.empty() || !line.starts_with("/") || show == std::string::npos)
            continue;
        // In "/colon glyphshow" the blank is at 6, so the 5 characters from 1 give "colon".
        const std::string name = line.substr(1, show - 1);
        // A name that is neither a single character nor in the table, such as "space", is dropped.
        if (name.size() == 1)
            pages.back() += name;
        else if (const auto found = names.find(name); found != names.end())
            pages.back() += found->second;
    }
    return pages;
}

} // namespace zub
