// What the main window keeps through a restart in "Settings.xml": the result columns, the history of the search
// box, the exclude list, the drive panel's height and the order of the bands; and the stored banner switch.
#include "app/MainWindowFixture.h"

#include "foundation/core/Maker.h"
#include "ntfs/patterns/WildcardPattern.h"
#include "platform/runtime/Registry.h"
#include "platform/widgets/Application.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class MainFormSettingsTest : public TMainWindowTest {};

// The first window lives in a block of its own, since its references are dead once the window is
// destroyed. The second one can get the values only from what was saved.
TEST_F(MainFormSettingsTest, ColumnsHistoryExcludeListAndPanelHeightSurviveARestart)
{
    {
        TMainForm& form = Open();
        TMainFormControls& c = form.Controls();
        c.ResultTree->SetColumnWidth(1, 321);
        c.ResultTree->SetColumnVisible(7, true);
        c.SearchComboBox->SetText(L"alpha");
        form.SearchTask().AddSearchHistory(L"alpha");
        // Cleared first, so that the count of 1 after the restart does not depend on patterns that
        // were there before.
        Options().ExcludePatterns().Clear();
        Options().ExcludePatterns().Add(L"*.tmp", TPatternType::ptyExclude);
        c.DriveListPanel->SetHeight(140);
        // The band at place 2 goes to the front and pushes the former first one to place 1; the
        // last two checks expect that order.
        c.CoolBar->MoveBand(2, 0);
        // The fill must have ended before CloseAndForget, which frees the images.
        ASSERT_TRUE(
            PumpUntil([] { return !TMftImages::GetInstance().IsCurrentlyFilling(); }, std::chrono::seconds(30)));
        // Frees the options singleton along with the window; otherwise the second window would
        // find the values still in memory and the test would prove nothing about the file.
        CloseAndForget();
    }
    TMainForm& form = Open();
    TMainFormControls& c = form.Controls();
    EXPECT_EQ(c.ResultTree->Columns()[1].Width, 321);
    EXPECT_TRUE(c.ResultTree->Columns()[7].Visible);
    // Column 4 was never touched: only the column switched on above may come back visible.
    EXPECT_FALSE(c.ResultTree->Columns()[4].Visible);
    EXPECT_GE(c.SearchComboBox->IndexOf(L"alpha"), 0);
    EXPECT_EQ(Options().ExcludePatterns().Count(), 1);
    EXPECT_EQ(c.DriveListPanel->Height(), 140);
    ASSERT_EQ(c.CoolBar->BandCount(), 3);
    EXPECT_EQ(c.CoolBar->Band(0).Control, c.OptionsPanel);
    EXPECT_EQ(c.CoolBar->Band(1).Control, c.MainMenuBar);
}

TEST_F(MainFormSettingsTest, AFirstStartShowsTheFiveUsualColumns)
{
    TMainForm& form = Open();
    std::vector<std::wstring> shown;
    for (const TVirtualTreeColumn& column : form.Controls().ResultTree->Columns())
        if (column.Visible)
            shown.push_back(column.Text);
    // Comparing whole vectors checks the order of the columns as well as their number.
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Name", L"Path", L"Size", L"Last Change", L"File Type"}));
}

TEST_F(MainFormSettingsTest, TheStoredBannerSwitchShowsHidesOrLeavesTheBanner)
{
    // Both editions installed: left to itself, the banner stays hidden.
    TAlternateAdvertBanner::SetInstalledCheck([](std::wstring_view) { return true; });
    const std::wstring key = L"Software\\" + std::wstring(cMakerName) + L"\\" + Application().Title();
    // Only 0 shows the banner, even with both editions reported as installed. 1 and 2 hide it, and
    // with no value at all the installed check decides.
    const struct {
        int value; // -1: no value
        bool shown;
    } cases[] = {{0, true}, {1, false}, {2, false}, {-1, false}};
    TMainForm& form = Open();
    TAlternateAdvertBanner& banner = *form.Controls().AdvertBanner;
    for (const auto& [value, shown] : cases) {
        banner.Choose(TAlternateAdvertBanner::Today());
        TRegistry registry(HKEY_CURRENT_USER, KEY_ALL_ACCESS);
        ASSERT_TRUE(registry.OpenKey(key, true));
        if (value >= 0)
            registry.WriteInteger(TMainFormLayout::cDisableBannerValue, value);
        else
            registry.DeleteValue(TMainFormLayout::cDisableBannerValue);
        // The value is written while the window is open, so the layout has to read the registry
        // again on each call.
        form.AdjustLayout();
        EXPECT_EQ(banner.Visible(), shown) << value;
        // The width is the same whether the banner shows or not.
        EXPECT_EQ(banner.Width(), form.ScaleForPpi(398)) << value;
    }
    // The check is static and would outlast this test.
    TAlternateAdvertBanner::SetInstalledCheck(nullptr);
}

} // namespace
} // namespace zub
