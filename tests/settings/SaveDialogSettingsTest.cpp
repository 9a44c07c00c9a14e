// The export save dialog filled from the options and its answers taken back.
#include "settings/SettingsFixture.h"

#include "foundation/core/ApplicationInfo.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"

namespace zub {

using SaveDialogSettingsTest = SettingsTest;

// The options object is shared by all steps here, so the flags set at the top decide the check
// boxes expected further down. ApplyToSaveSettings fills the dialog's properties from the options;
// ApplySaveSettings takes the same properties back after they were changed as a user would change
// them.
TEST_F(SaveDialogSettingsTest, EachMediumGetsItsCheckBoxAndGivesItBack)
{
    auto options = CreateGlobalOptions<TGlobalOptions>(nullptr);
    TMediaOptions& media = *options->Media();
    media.Settings(TMediaType::cmExcel).SetExpandableReport(true);
    media.Settings(TMediaType::cmHTML).SetExportFullBranch(true);
    media.Settings(TMediaType::cmCSV).SetAppendtoFiles(true);
    options->SetDefaultExcelExportFileW(L"C:\\Reports\\sizes.xlsx");
    const std::wstring title = ApplicationTitle();

    // The HTML box asks the opposite of its option: ExportFullBranch is true, so "expanded
    // elements only" comes out unchecked. CSV and text share a caption but not a flag, as append
    // was set for CSV alone. Two types together get neither caption nor check.
    const struct {
        TMediaTypes media;
        const wchar_t* caption;
        bool checked;
        bool overwritePrompt;
    } cases[] = {
        {{TMediaType::cmExcel}, L"Generate &expandable/collapsible Excel export", true, false},
        {{TMediaType::cmHTML}, L"Export expanded ele&ments only", false, true},
        {{TMediaType::cmCSV}, L"Append to existing files", true, true},
        {{TMediaType::cmText}, L"Append to existing files", false, true},
        {{TMediaType::cmText, TMediaType::cmCSV}, L"", false, true},
    };
    for (const auto& [types, caption, checked, overwritePrompt] : cases) {
        TZubSaveDialogProperties properties;
        options->ApplyToSaveSettings(properties, types);
        EXPECT_EQ(properties.CheckBoxCaption1, caption);
        EXPECT_EQ(properties.CheckState1, checked) << caption;
        // Excel is the one row without the prompt; CSV keeps it even though its append box is
        // checked.
        EXPECT_EQ((properties.Options & FOS_OVERWRITEPROMPT) != 0, overwritePrompt) << caption;
        EXPECT_EQ(properties.CheckBoxCaption2, L"O&pen file after saving");
        EXPECT_TRUE(properties.CheckState2);
    }

    TZubSaveDialogProperties excel;
    options->ApplyToSaveSettings(excel, {TMediaType::cmExcel});
    EXPECT_EQ(excel.FileName, L"C:\\Reports\\sizes.xlsx");
    EXPECT_EQ(excel.Title, title + L" - Excel Export");
    EXPECT_TRUE(excel.FileFilters.Contains(TFileFilter::ffExcelSave));
    EXPECT_EQ(excel.FileFilterSelected, TFileFilter::ffExcelSave);

    // The last report type wins where it is offered; the answers go back.
    TZubSaveDialogProperties csv;
    // ffAllFiles is not a CSV filter of its own, yet the CSV dialog offers it and so preselects
    // it.
    options->SetLastReportType(TFileFilter::ffAllFiles);
    options->ApplyToSaveSettings(csv, {TMediaType::cmCSV});
    EXPECT_EQ(csv.FileFilterSelected, TFileFilter::ffAllFiles);
    csv.CheckState1 = false;
    csv.CheckState2 = false;
    csv.FileFilterSelected = TFileFilter::ffCsv;
    options->ApplySaveSettings(csv, {TMediaType::cmCSV});
    EXPECT_FALSE(media.Settings(TMediaType::cmCSV).AppendtoFiles());
    EXPECT_FALSE(options->OpenSavedFiles());
    EXPECT_EQ(options->LastReportType(), TFileFilter::ffCsv);

    TZubSaveDialogProperties html;
    options->ApplyToSaveSettings(html, {TMediaType::cmHTML});
    // The inversion holds on the way back too: a checked box turns ExportFullBranch from true to
    // false.
    html.CheckState1 = true;
    options->ApplySaveSettings(html, {TMediaType::cmHTML});
    EXPECT_FALSE(media.Settings(TMediaType::cmHTML).ExportFullBranch());
}

} // namespace zub
