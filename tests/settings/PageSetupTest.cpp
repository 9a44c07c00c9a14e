// The page set-up of the common options: margins in and out, and the error without a printer.
// It sees the common options alone: the dialogs' filter type and the columns' export filter share a name.
#include <gtest/gtest.h>

#include "options/OptionsEnvironment.h"
#include "options/XmlServices.h"
#include "platform/runtime/ScratchFolder.h"
#include "settings/CommonGlobalOptions.h"
#include "support/FakeCommonDialogs.h"
#include "support/FakePrinterDcSource.h"

namespace zub {

namespace {

class PageSetupTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One scratch folder serves as both options folders, so no settings of the real user are
        // read or written.
        SetOptionsFolders(fFolder.Path(), fFolder.Path());
        SetOptionsCommandLine(std::vector<std::wstring>{L"Brisklocate.exe"});
        // The previous printer is kept so that TearDown can put it back. Otherwise the installed
        // pointer would outlive fPrinter, which dies with the fixture.
        fPrevious = InstallPrinter(&fPrinter);
        // The lambda holds this, so TearDown has to replace the services before the fixture is
        // destroyed.
        SetXmlServices({.ShowError = [this](const std::wstring& pText) { fErrors.push_back(pText); }});
    }
    void TearDown() override
    {
        SetXmlServices({});
        InstallPrinter(fPrevious);
        SetOptionsFolders({}, {});
        SetOptionsCommandLine(std::nullopt);
    }

    TScratchFolder fFolder;
    TFakePrinterDcSource fSource;
    // Built on fSource, which therefore has to be declared first: members are constructed in order
    // of declaration and destroyed in reverse.
    TPrinter fPrinter{fSource};
    TPrinter* fPrevious = nullptr;
    TFakeCommonDialogs fDialogs;
    std::vector<std::wstring> fErrors;
};

} // namespace

TEST_F(PageSetupTest, TheMarginsGoInAndComeBackOnlyWhenConfirmed)
{
    auto options = CreateGlobalOptions<TZUBCommonGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                                L"Common.xml", 0, false);
    options->SetPrintMarginLeft(500);

    // An empty printer name makes the fake dialog act as cancelled. It still records the margins
    // it was handed: the 500 set above and the default 1000 for the top.
    fDialogs.ChosenPrinter.clear();
    EXPECT_FALSE(options->ShowPageSetupDialog(fDialogs, nullptr));
    EXPECT_EQ(fDialogs.LastMargins.left, 500);
    EXPECT_EQ(fDialogs.LastMargins.top, 1000);
    EXPECT_EQ(options->PrintMarginLeft(), 500);

    fDialogs.ChosenPrinter = L"Office";
    // Four different values in the order left, top, right, bottom, so two swapped sides would
    // show.
    fDialogs.ChosenMargins = RECT{100, 200, 300, 400};
    EXPECT_TRUE(options->ShowPageSetupDialog(fDialogs, nullptr));
    EXPECT_EQ(options->PrintMarginLeft(), 100);
    EXPECT_EQ(options->PrintMarginTop(), 200);
    EXPECT_EQ(options->PrintMarginRight(), 300);
    EXPECT_EQ(options->PrintMarginBottom(), 400);
    EXPECT_TRUE(fErrors.empty());
}

TEST_F(PageSetupTest, WithoutAPrinterTheErrorIsShownAndNothingChanges)
{
    // Both the default and the list are emptied, leaving the printer nothing to fall back on.
    fSource.fDefault.clear();
    fSource.fPrinters.clear();
    auto options = CreateGlobalOptions<TZUBCommonGlobalOptions>(nullptr, TSaveBeforeDestroy::sbdNever, true,
                                                                L"Common.xml", 0, false);
    // The fake is set up to confirm with other margins. That the left one stays at 1000 shows that
    // its answer is not taken over when there is no printer.
    fDialogs.ChosenPrinter = L"Office";
    fDialogs.ChosenMargins = RECT{1, 2, 3, 4};
    EXPECT_FALSE(options->ShowPageSetupDialog(fDialogs, nullptr));
    EXPECT_EQ(fErrors, std::vector<std::wstring>{L"There is no default printer currently selected"});
    EXPECT_EQ(options->PrintMarginLeft(), 1000);
    EXPECT_EQ(options->PrinterName(), L"");
}

} // namespace zub
