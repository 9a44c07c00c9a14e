/*
 * Checks BeginPrintJob and PrinterAvailable, which report a printer failure by returning false
 * and, where a message is due, by handing it to one dialog hook. The printer and the hook are
 * shared by the whole program, so a test installs its own and puts the earlier state back at the
 * end. Commands go from the job functions to the installed printer and on to a source that stands
 * in for the device context calls. The last test uses the system's own source and therefore needs
 * a machine without a printer.
 */
#include "ui/PrintJob.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Application.h"

#include "support/FakePrinterDcSource.h"
#include "support/RecordingDialogs.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zub {
namespace {

/// A printer over the fake source, installed with a dialog that records what it would show.
struct TFakePrinting {
    // Members are built in the order they are declared, so the source exists before the printer
    // that uses it, and the printer before its address is installed.
    TFakePrinting() : fPrinter(fSource), fPrevious(InstallPrinter(&fPrinter))
    {
        SetPrinterErrorDialog([this](const std::wstring& pMessage) { fShown.push_back(pMessage); });
    }
    ~TFakePrinting()
    {
        // A test may end with its document still open, as the first one does with "Results"; it is
        // aborted while the source still exists and before the old printer returns.
        fPrinter.Abort();
        InstallPrinter(fPrevious);
        // The hook captures this object, so it must be gone before fShown is.
        SetPrinterErrorDialog({});
    }
    TFakePrinterDcSource fSource;
    TPrinter fPrinter;
    TPrinter* fPrevious;
    std::vector<std::wstring> fShown;
};

/// A source whose default-printer query fails as a broken spooler would; nothing else is asked of it.
struct TFailingSource final : IPrinterDcSource {
    std::wstring DefaultPrinter() override { throw EOSError(RPC_S_SERVER_UNAVAILABLE); }
    HDC CreateDc(const std::wstring&) override { return nullptr; }
    void DeleteDc(HDC) noexcept override {}
    int StartDoc(HDC, const std::wstring&) override { return 0; }
    int StartPage(HDC) override { return 0; }
    int EndPage(HDC) override { return 0; }
    int EndDoc(HDC) override { return 0; }
    int AbortDoc(HDC) noexcept override { return 0; }
    int DeviceCaps(HDC, int) override { return 0; }
};

TEST(PrintJobTest, BeginsTheDocumentWithTheTitle)
{
    TFakePrinting printing;
    Application().SetTitle(L"Brisklocate");
    EXPECT_TRUE(BeginPrintJob(L"", TPrinterOrientation::poLandscape));
    EXPECT_EQ(printing.fPrinter.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_EQ(printing.fSource.fCalls.front(), L"StartDoc Brisklocate");
    // While printing, the same orientation is not set again, so nothing refuses it.
    EXPECT_TRUE(printing.fPrinter.Printing());
    EXPECT_THROW(printing.fPrinter.SetOrientation(TPrinterOrientation::poPortrait), EPrinterError);
    printing.fPrinter.EndDoc();
    EXPECT_TRUE(printing.fShown.empty());

    // No orientation is passed here, and the landscape set by the first job stays.
    EXPECT_TRUE(BeginPrintJob(L"Results"));
    EXPECT_EQ(printing.fPrinter.Orientation(), TPrinterOrientation::poLandscape);
    EXPECT_NE(std::ranges::find(printing.fSource.fCalls, L"StartDoc Results"), printing.fSource.fCalls.end());
}

TEST(PrintJobTest, PrinterFailuresBecomeOneDialog)
{
    TFakePrinting printing;
    printing.fSource.fFailing = L"StartDoc";
    EXPECT_FALSE(BeginPrintJob(L"Results"));
    ASSERT_EQ(printing.fShown.size(), 1u);
    EXPECT_TRUE(printing.fShown[0].starts_with(L"Printer Error: ")) << printing.fShown[0];

    // With no default printer PrinterAvailable answers false without a message even when asked for
    // one, so the count stays at 1. BeginPrintJob does report it, which makes 2.
    printing.fSource.fDefault.clear();
    EXPECT_FALSE(PrinterAvailable(true));
    EXPECT_EQ(printing.fShown.size(), 1u);
    EXPECT_FALSE(BeginPrintJob(L"Results"));
    EXPECT_EQ(printing.fShown.size(), 2u);
}

TEST(PrintJobTest, PrinterAvailableShowsTheErrorOnlyWhenAsked)
{
    TFailingSource source;
    TPrinter printer(source);
    TPrinter* previous = InstallPrinter(&printer);
    std::vector<std::wstring> shown;
    SetPrinterErrorDialog([&](const std::wstring& pMessage) { shown.push_back(pMessage); });
    EXPECT_FALSE(PrinterAvailable(false));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(PrinterAvailable(true));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with(L"Printer Error\r\n"));
    // From here no hook is set, and the message takes the other route, to the program's error
    // dialog, which TRecordingDialogs catches.
    SetPrinterErrorDialog({});
    {
        const TRecordingDialogs dialogs;
        EXPECT_FALSE(PrinterAvailable(true));
        const auto errors = dialogs.Shown();
        ASSERT_EQ(errors.size(), 1u) << "without a hook the program's own error dialog shows it";
        EXPECT_EQ(errors[0].Kind, L"ShowError");
        EXPECT_TRUE(errors[0].Text.starts_with(L"Printer Error\r\n")) << errors[0].Text;
    }
    InstallPrinter(previous);
}

TEST(PrintJobTest, WithoutASystemPrinterNothingPrints)
{
    if (!SystemPrinterDcSource().DefaultPrinter().empty())
        GTEST_SKIP() << "this machine has a printer";
    std::vector<std::wstring> shown;
    SetPrinterErrorDialog([&](const std::wstring& pMessage) { shown.push_back(pMessage); });
    // Having no printer is a plain answer here, not an error to show; only the attempt to print
    // brings the message.
    EXPECT_FALSE(PrinterAvailable(true));
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(BeginPrintJob(L"Results"));
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].starts_with(L"Printer Error: ")) << shown[0];
    EXPECT_FALSE(Printer().Printing());
    SetPrinterErrorDialog({});
}

} // namespace
} // namespace zub
