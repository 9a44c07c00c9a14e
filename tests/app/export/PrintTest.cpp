/*
 * Prints a list into a metafile held in memory and checks which texts landed on which page.
 * TRecordingPrinter stands in for the device: StartPage leaves a mark in the recording, and
 * DeleteDc plays the recording back and sorts the texts into Pages. Pages is therefore empty until
 * the print job has released its device context.
 */
#include "ExportFixture.h"
#include "app/export/TreePrint.h"
#include "support/FakePrinterDcSource.h"
#include "ui/PrintJob.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

/// A printer whose document is recorded as a metafile, with a comment where each page starts, so that the texts
/// of every page can be read back.
class TRecordingPrinter final : public IPrinterDcSource {
public:
    std::wstring DefaultPrinter() override { return L"Recorder"; }
    HDC CreateDc(const std::wstring&) override
    {
        // With no file name the metafile stays in memory, and with no reference context GDI uses
        // the display. The sizes of the paper come from DeviceCaps instead.
        fDc = CreateEnhMetaFileW(nullptr, nullptr, nullptr, nullptr);
        return fDc;
    }
    void DeleteDc(HDC pDc) noexcept override
    {
        // Closing ends the recording and makes pDc invalid. The handle it returns has to be
        // deleted separately, after the enumeration.
        const HENHMETAFILE file = CloseEnhMetaFile(pDc);
        EnumEnhMetaFile(nullptr, file, &TRecordingPrinter::Record, this, nullptr);
        DeleteEnhMetaFile(file);
    }
    // GDI reports success with a value above zero, so 1 lets the job go on here and in the calls
    // below.
    int StartDoc(HDC, const std::wstring&) override { return 1; }
    int StartPage(HDC pDc) override
    {
        static const char cPage[] = "page";
        GdiComment(pDc, sizeof(cPage), reinterpret_cast<const BYTE*>(cPage));
        return 1;
    }
    int EndPage(HDC) override { return 1; }
    int EndDoc(HDC) override { return 1; }
    int AbortDoc(HDC) noexcept override { return 1; }
    int DeviceCaps(HDC pDc, int pIndex) override { return A4DeviceCaps(pDc, pIndex); }

    /// The texts of each page.
    std::vector<std::vector<std::wstring>> Pages;

private:
    static int CALLBACK Record(HDC, HANDLETABLE*, const ENHMETARECORD* pRecord, int, LPARAM pSelf)
    {
        auto& self = *reinterpret_cast<TRecordingPrinter*>(pSelf);
        // A comment record opens the next page, and each text goes to the page opened last. Texts
        // drawn before the first mark are passed over.
        if (pRecord->iType == EMR_GDICOMMENT)
            self.Pages.emplace_back();
        if (pRecord->iType == EMR_EXTTEXTOUTW && !self.Pages.empty()) {
            const auto* text = reinterpret_cast<const EMREXTTEXTOUTW*>(pRecord);
            // offString counts bytes from the start of the record, and the text has no closing
            // zero, so nChars gives its length.
            const auto* chars =
                reinterpret_cast<const wchar_t*>(reinterpret_cast<const BYTE*>(pRecord) + text->emrtext.offString);
            self.Pages.back().emplace_back(chars, text->emrtext.nChars);
        }
        // Zero would end the enumeration at this record.
        return 1;
    }
    HDC fDc = nullptr;
};

// Compares whole texts, so "name 6" is not found in "name 66".
size_t Count(const std::vector<std::wstring>& pTexts, const std::wstring& pText)
{
    return static_cast<size_t>(std::count(pTexts.begin(), pTexts.end(), pText));
}

TEST(PrintTest, TheHeadingPrintsOnceTheColumnHeaderOnEveryPageAndEachPageHasItsFooter)
{
    TRecordingPrinter recorder;
    TPrinter printer(recorder);
    TPrinter* previous = InstallPrinter(&printer);
    TTextTree list({L"Name", L"Size", L"Hidden", L"Narrow"});
    list.Tree().SetColumnVisible(2, false);
    // A column 5 wide is too narrow to print: neither its cells nor those of the hidden column may
    // show up on a page.
    list.Tree().SetColumnWidth(3, 5);
    for (int i = 0; i < 100; ++i)
        list.Add({L"name " + std::to_wstring(i), L"1 KB", L"hidden", L"narrow"});
    list.Tree().SetSortColumn(1);

    PrintTree(list.Tree(), L"Brisklocate : *.txt\r\nSecond line", false, {}, 32);
    InstallPrinter(previous);

    ASSERT_EQ(recorder.Pages.size(), 2u);
    const auto& first = recorder.Pages[0];
    const auto& second = recorder.Pages[1];
    EXPECT_EQ(Count(first, L"Brisklocate : *.txt"), 1u);
    EXPECT_EQ(Count(first, L"Second line"), 1u);
    EXPECT_EQ(Count(second, L"Brisklocate : *.txt"), 0u);
    for (const auto& page : recorder.Pages) {
        EXPECT_EQ(Count(page, L"Name"), 1u);
        EXPECT_EQ(Count(page, L"Size"), 1u);
        EXPECT_EQ(Count(page, L"Hidden") + Count(page, L"hidden") + Count(page, L"narrow"), 0u);
    }
    EXPECT_EQ(Count(first, L"Page 1"), 1u);
    EXPECT_EQ(Count(second, L"Page 2"), 1u);
    // Under the two heading lines the first page holds rows 0 to 66, which is 67 rows; the second
    // takes the remaining 33, from 67 to 99.
    EXPECT_EQ(Count(first, L"name 66"), 1u);
    EXPECT_EQ(Count(second, L"name 67"), 1u);
    EXPECT_EQ(Count(second, L"name 99"), 1u);
}

} // namespace
} // namespace zub
