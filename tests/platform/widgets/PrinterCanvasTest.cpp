/*
 * Follows TPrinterCanvas through print jobs on a fake source that records the document calls in
 * order and can refuse a named one. Drawing and new pages need a begun document, and a document
 * that was begun has to be either ended or aborted. The canvas gives its DC back when it is
 * destroyed, so the recorded calls are compared after that. The last test also asks the system's
 * own source, which works only on a machine without a default printer.
 */
#include <gtest/gtest.h>

#include "platform/runtime/Exception.h"
#include "platform/widgets/PrinterCanvas.h"
#include "support/FakePrinterDcSource.h"

#include <optional>

namespace zub {

namespace {

using TCalls = std::vector<std::wstring>;

TEST(PrinterCanvasTest, RunsTheDocumentAndPageFlowOnTheChosenPrinter)
{
    // Declared outside the block so that it outlives the canvas and can still show the final
    // DeleteDc.
    TFakePrinterDcSource source;
    {
        TPrinterCanvas canvas(source);
        EXPECT_EQ(canvas.Printer(), L"Office");
        EXPECT_EQ(canvas.PageWidth(), 4960);
        EXPECT_EQ(canvas.PageHeight(), 7016);
        EXPECT_EQ(canvas.PixelsPerInchY(), 600);
        EXPECT_THROW(canvas.WriteText(0, 0, L"early"), EPrinterError);

        // Opens the first page too: StartPage is recorded with no call to NewPage.
        canvas.BeginDoc(L"Results");
        EXPECT_EQ(canvas.PageNumber(), 1);
        EXPECT_THROW(canvas.BeginDoc(L"Again"), EPrinterError);
        // At 600 pixels an inch, 10 points are about 83 pixels and 20 points about 167.
        canvas.SetFont(TFont::FromPoints(L"Arial", 10, canvas.PixelsPerInchY()));
        const SIZE small = canvas.TextExtent(L"C:\\Windows");
        canvas.SetFont(TFont::FromPoints(L"Arial", 20, canvas.PixelsPerInchY()));
        EXPECT_GT(canvas.TextExtent(L"C:\\Windows").cy, small.cy) << "the selected font measures the text";
        canvas.WriteText(100, 100, L"C:\\Windows");
        canvas.MoveTo(100, 200);
        canvas.LineTo(4000, 200);
        canvas.FrameRect({100, 300, 900, 500});
        // Ends the current page before starting the next, which gives the EndPage and StartPage in
        // the middle of the list.
        canvas.NewPage();
        EXPECT_EQ(canvas.PageNumber(), 2);
        canvas.EndDoc();
        EXPECT_FALSE(canvas.Printing());
        EXPECT_THROW(canvas.NewPage(), EPrinterError);
    }
    // The refused calls, such as the early text and the second BeginDoc, leave no trace here.
    EXPECT_EQ(source.fCalls, (TCalls{L"StartDoc Results", L"StartPage", L"EndPage", L"StartPage", L"EndPage", L"EndDoc",
                                     L"DeleteDc"}));
}

TEST(PrinterCanvasTest, AFailedOrUnfinishedDocumentIsAborted)
{
    struct TCase {
        const wchar_t* failing;
        bool finish;
        TCalls calls;
    };
    // A refused StartDoc leaves nothing to abort. Once StartDoc succeeded, a refused StartPage or
    // EndDoc leads to AbortDoc, and so does a canvas that goes without EndDoc.
    const TCase cases[] = {
        {L"", false, {L"StartDoc Log", L"StartPage", L"AbortDoc", L"DeleteDc"}},
        {L"StartDoc", false, {L"StartDoc Log", L"DeleteDc"}},
        {L"StartPage", false, {L"StartDoc Log", L"StartPage", L"AbortDoc", L"DeleteDc"}},
        {L"EndDoc", true, {L"StartDoc Log", L"StartPage", L"EndPage", L"EndDoc", L"AbortDoc", L"DeleteDc"}},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.failing);
        TFakePrinterDcSource source;
        source.fFailing = test.failing;
        // Held in an optional outside the try block, so the catch can still question the canvas
        // and reset() can end it before the calls are compared.
        std::optional<TPrinterCanvas> canvas(std::in_place, source, L"Archive");
        try {
            canvas->BeginDoc(L"Log");
            if (test.finish)
                canvas->EndDoc();
            EXPECT_TRUE(source.fFailing.empty() || test.finish) << "a refused call throws";
        } catch (const EPrinterError& error) {
            EXPECT_FALSE(source.fFailing.empty());
            EXPECT_NE(error.Message().find(L"\"Archive\""), std::wstring::npos) << error.what();
            EXPECT_FALSE(canvas->Printing());
        }
        canvas.reset();
        EXPECT_EQ(source.fCalls, test.calls);
    }
}

TEST(PrinterCanvasTest, NamesTheMissingPrinter)
{
    TFakePrinterDcSource source;
    source.fDefault.clear();
    // With no name given the canvas needs the default printer, and that was just cleared.
    EXPECT_THROW(TPrinterCanvas{source}, EPrinterError);
    try {
        TPrinterCanvas canvas(source, L"Basement");
        FAIL();
    } catch (const EPrinterError& error) {
        EXPECT_EQ(error.Message(), L"The printer \"Basement\" cannot be opened.");
    }

    // The system's own answer: this machine has no printer, so the default one is missing.
    if (!SystemPrinterDcSource().DefaultPrinter().empty())
        GTEST_SKIP() << "a default printer is installed";
    try {
        TPrinterCanvas canvas(SystemPrinterDcSource());
        FAIL();
    } catch (const EPrinterError& error) {
        // The class name reported at run time differs from the C++ type that is caught.
        EXPECT_EQ(error.ClassName(), L"EPrinter");
        EXPECT_NE(error.Message().find(L"no default printer"), std::wstring::npos);
    }
}

} // namespace

} // namespace zub
