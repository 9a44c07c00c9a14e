// The report settings of the options: the printer chosen among the system's and kept in the settings, the report
// mail, and the public properties that the property table names.
#include "settings/SettingsFixture.h"

#include "platform/runtime/PropertyAccess.h"
#include "support/FakePrinterDcSource.h"
#include "system/CdoMessage.h"
#include "ui/Printer.h"

namespace zub {

namespace {

class ReportSettingsTest : public SettingsTest {
protected:
    void SetUp() override
    {
        SettingsTest::SetUp();
        fPrevious = InstallPrinter(&fPrinter);
    }
    void TearDown() override
    {
        InstallPrinter(fPrevious);
        TZUBDiskSpaceGlobalOptions::SetMailCreator({});
        SettingsTest::TearDown();
    }

    TFakePrinterDcSource fSource; // "Office" (the default) and "Archive"
    TPrinter fPrinter{fSource};
    TPrinter* fPrevious = nullptr;
};

} // namespace

TEST_F(ReportSettingsTest, TheChosenPrinterPrintsAndSurvivesASave)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_EQ(options->PrinterName(), L"Office");
    options->SetPrinterName(L"Archive");
    EXPECT_EQ(options->PrinterName(), L"Archive");
    EXPECT_EQ(fPrinter.Printers()[static_cast<size_t>(fPrinter.PrinterIndex())], L"Archive");
    // A printer that is not installed changes nothing.
    options->SetPrinterName(L"Gone");
    EXPECT_EQ(options->PrinterName(), L"Archive");

    fPrinter.BeginDoc();
    ASSERT_NE(fPrinter.Canvas(), nullptr);
    EXPECT_EQ(fPrinter.Canvas()->Printer(), L"Archive");
    EXPECT_THROW(fPrinter.SetPrinterIndex(-1), EPrinterError);
    fPrinter.EndDoc();

    options->WriteOptions();
    fPrinter.SetPrinterIndex(-1);
    EXPECT_EQ(fPrinter.PrinterName(), L"Office");
    auto reread = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_EQ(reread->PrinterName(), L"Archive");

    // A chosen printer that the system no longer has gives way to the default one.
    fSource.fPrinters.erase(L"Archive");
    EXPECT_EQ(fPrinter.PrinterName(), L"Office");
    EXPECT_THROW(fPrinter.SetPrinterIndex(5), EPrinterError);
}

TEST_F(ReportSettingsTest, TheReportMailComesFromTheCreatorInHtml)
{
    {
        auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
        ASSERT_NE(options->Mail(), nullptr);
        EXPECT_EQ(options->Mail()->Format(), TMailFormat::mfHtml);
        EXPECT_EQ(options->EmailTransportType(), TEmailTransportType::ettMapi);
        // Without a creator, a mail through the collaboration objects, which this system does not have.
        EXPECT_NE(dynamic_cast<TCdoMessage*>(options->Mail().get()), nullptr);
        EXPECT_THROW(options->Mail()->Send(), EMailException);
    }
    int created = 0;
    TZUBDiskSpaceGlobalOptions::SetMailCreator([&] {
        ++created;
        auto mail = std::make_shared<TMail>();
        mail->SetMailFrom(L"reports@example.com");
        return mail;
    });
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(options->Mail()->MailFrom(), L"reports@example.com");
    EXPECT_EQ(options->Mail()->Format(), TMailFormat::mfHtml);
}

TEST_F(ReportSettingsTest, PublicPropertiesAreNamedButNotStored)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    for (const wchar_t* name : {L"Chart3D", L"ChartShowLegend", L"ChartOtherSliceColor", L"ChartZoom",
                                L"FollowReparsePoints", L"LastReportType", L"EmailTransportType", L"Mail",
                                L"RestrictedMode", L"DefaultViewTypeForPercent", L"ChartTypeOnChartPage"}) {
        const TPropertyInfo* property = FindProperty(options->ClassType(), name);
        ASSERT_NE(property, nullptr) << name;
        EXPECT_FALSE(property->IsPublished()) << name;
    }
    options->SetChart3D(false);
    options->WriteOptions();
    auto reread = CreateGlobalOptions<TGlobalOptions>(nullptr);
    EXPECT_TRUE(reread->Chart3D());
}

} // namespace zub
