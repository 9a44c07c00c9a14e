// What the main window keeps through a restart in "Settings.xml": the result columns, the history of the search
// box, the exclude list and the drive panel's height.
#include "app/MainWindowFixture.h"

#include "ntfs/patterns/WildcardPattern.h"

#include <gtest/gtest.h>

namespace zub {
namespace {

class MainFormSettingsTest : public TMainWindowTest {};

TEST_F(MainFormSettingsTest, ColumnsHistoryExcludeListAndPanelHeightSurviveARestart)
{
    {
        TMainForm& form = Open();
        TMainFormControls& c = form.Controls();
        c.ResultTree->SetColumnWidth(1, 321);
        c.ResultTree->SetColumnVisible(7, true);
        c.SearchComboBox->SetText(L"alpha");
        form.SearchTask().AddSearchHistory(L"alpha");
        Options().ExcludePatterns().Clear();
        Options().ExcludePatterns().Add(L"*.tmp", TPatternType::ptyExclude);
        c.DriveListPanel->SetHeight(140);
        ASSERT_TRUE(
            PumpUntil([] { return !TMftImages::GetInstance().IsCurrentlyFilling(); }, std::chrono::seconds(30)));
        CloseAndForget();
    }
    TMainForm& form = Open();
    TMainFormControls& c = form.Controls();
    EXPECT_EQ(c.ResultTree->Columns()[1].Width, 321);
    EXPECT_TRUE(c.ResultTree->Columns()[7].Visible);
    EXPECT_FALSE(c.ResultTree->Columns()[4].Visible);
    EXPECT_GE(c.SearchComboBox->IndexOf(L"alpha"), 0);
    EXPECT_EQ(Options().ExcludePatterns().Count(), 1);
    EXPECT_EQ(c.DriveListPanel->Height(), 140);
}

TEST_F(MainFormSettingsTest, AFirstStartShowsTheFiveUsualColumns)
{
    TMainForm& form = Open();
    std::vector<std::wstring> shown;
    for (const TVirtualTreeColumn& column : form.Controls().ResultTree->Columns())
        if (column.Visible)
            shown.push_back(column.Text);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Name", L"Path", L"Size", L"Last Change", L"File Type"}));
}

} // namespace
} // namespace zub
