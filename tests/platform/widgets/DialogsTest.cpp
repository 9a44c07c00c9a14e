/*
 * Runs the save, print and printer setup dialogs against a fake of the system's common dialogs. A
 * test sets the fake's answer, calls Execute, then reads both what the dialog passed in (the
 * Last... fields) and what it took back. Execute has three outcomes: true for a choice, false for
 * a cancel, an exception for a failure. The two printer dialogs write the chosen printer into a
 * shared TPrinterSelection, whose name a TPrinterCanvas is then opened with.
 */
#include "platform/widgets/Dialogs.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/PrinterCanvas.h"

#include "support/FakeCommonDialogs.h"
#include "support/FakePrinterDcSource.h"

#include <gtest/gtest.h>

#include <cderr.h>

namespace zub {

TEST(DialogsTest, TheSaveDialogOpensWhereTheNameSaysAndTakesTheChoice)
{
    TFakeCommonDialogs dialogs;
    TSaveDialog dialog(dialogs);
    dialog.SetTitle(L"Export");
    dialog.SetFilters({{L"Text", L"*.txt"}, {L"CSV", L"*.csv"}});
    // Filter indexes count from 1, so with two filters the 7 is brought down to 2 before the
    // system dialog sees it.
    dialog.SetFilterIndex(7);
    dialog.SetFileName(L"C:\\Reports\\Results.txt");
    dialog.SetDefaultExt(L"txt");
    EXPECT_FALSE(dialog.Execute(nullptr)) << "the user cancels";
    EXPECT_EQ(dialogs.LastSave.Folder, L"C:\\Reports");
    EXPECT_EQ(dialogs.LastSave.FileName, L"Results.txt");
    EXPECT_EQ(dialogs.LastSave.FilterIndex, 2) << "within the filters";
    EXPECT_EQ(dialogs.LastSave.Title, L"Export");
    EXPECT_TRUE(dialogs.LastSave.OverwritePrompt);
    EXPECT_EQ(dialog.FileName(), L"C:\\Reports\\Results.txt") << "a cancel changes nothing";

    // From here the fake answers with a path and a filter, which Execute must copy back into the
    // dialog.
    dialogs.SaveAnswer = ICommonDialogs::TSaveAnswer{L"D:\\Out\\List.csv", 2};
    dialog.SetInitialDir(L"E:\\Elsewhere");
    dialog.SetOverwritePrompt(false);
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialogs.LastSave.Folder, L"E:\\Elsewhere") << "a given folder wins over the name's";
    EXPECT_FALSE(dialogs.LastSave.OverwritePrompt);
    EXPECT_EQ(dialog.FileName(), L"D:\\Out\\List.csv");
    EXPECT_EQ(dialog.FilterIndex(), 2);
}

TEST(DialogsTest, ThePrintDialogKeepsThePrinterAndTellsRangeCopiesAndSelection)
{
    TFakeCommonDialogs dialogs;
    TPrinterSelection printer;
    TPrintDialog dialog(printer, dialogs);
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_TRUE(dialogs.LastPrintFlags & PD_NOSELECTION);
    EXPECT_TRUE(dialogs.LastPrintFlags & PD_NOPAGENUMS) << "one page: no range to choose";

    dialog.SetAllowSelection(true);
    // More than one page makes a range worth choosing, so PD_NOPAGENUMS must be gone from the next
    // call's flags.
    dialog.SetPageRange(1, 9);
    dialogs.ChosenPrinter = L"Archive";
    dialogs.PrintFlags = PD_PAGENUMS;
    dialogs.PrintRange = {2, 5};
    dialogs.PrintCopies = 3;
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_FALSE(dialogs.LastPrintFlags & (PD_NOSELECTION | PD_NOPAGENUMS));
    EXPECT_EQ(dialogs.LastMaxPage, 9u);
    EXPECT_EQ(dialog.Copies(), 3);
    EXPECT_EQ(dialog.FromPage(), 2);
    EXPECT_EQ(dialog.ToPage(), 5);
    EXPECT_FALSE(dialog.PrintSelection());
    EXPECT_EQ(printer.DeviceName(), L"Archive");

    // The next dialog starts on the printer chosen before; a canvas prints on it.
    dialogs.PrintFlags = PD_SELECTION;
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialogs.LastStartPrinter, L"Archive");
    EXPECT_TRUE(dialog.PrintSelection());
    // The fake still holds the range 2 to 5, but without PD_PAGENUMS in the returned flags it must
    // not be taken over.
    EXPECT_EQ(dialog.FromPage(), 0) << "no page range this time";
    TFakePrinterDcSource source;
    TPrinterCanvas canvas(source, printer.DeviceName());
    EXPECT_EQ(canvas.Printer(), L"Archive");

    // Without an owner the system's print dialog refuses to open; the blocks it replaced are its own to free.
    EXPECT_NE(dialogs.LastPrintOwner, nullptr);
    ASSERT_EQ(dialogs.Replaced.size(), 1u);
    // GlobalSize returns 0 for a handle that is no longer valid, so any other size shows that the
    // block is still allocated.
    EXPECT_NE(GlobalSize(dialogs.Replaced[0]), 0u) << "a replaced block was freed once more";

    // A failing HRESULT must not look like a cancel: Execute throws instead of returning false.
    dialogs.PrintResult = E_OUTOFMEMORY;
    EXPECT_THROW(dialog.Execute(nullptr), EComError);
}

TEST(DialogsTest, ThePrinterSetUpTakesMarginsAndReportsFailures)
{
    TFakeCommonDialogs dialogs;
    TPrinterSelection printer;
    TPrinterSetupDialog dialog(printer, dialogs);
    // The order is left, top, right, bottom, so the 700 checked below is the right margin.
    dialog.SetMargins({500, 600, 700, 800});
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(dialogs.LastMargins.right, 700);
    EXPECT_EQ(dialog.Margins().left, 500) << "a cancel keeps the margins";

    dialogs.ChosenPrinter = L"Office";
    dialogs.ChosenMargins = {1500, 1500, 2000, 2000};
    ASSERT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(dialog.Margins().right, 2000);
    EXPECT_EQ(printer.DeviceName(), L"Office");
    TFakePrinterDcSource source;
    // The selection still names "Office" while this source offers only "Archive", so opening the
    // canvas must fail instead of printing elsewhere.
    source.fPrinters = {L"Archive"};
    EXPECT_THROW(TPrinterCanvas(source, printer.DeviceName()), EPrinterError) << "a printer that went away";

    // The setup dialog reports failures through a common dialog error code, not an HRESULT, and
    // the exception type differs accordingly.
    dialogs.SetupError = PDERR_NODEFAULTPRN;
    EXPECT_THROW(dialog.Execute(nullptr), EPrinterError);
}

} // namespace zub
