// The export save dialog's settings taken from the disk-space options and its answers given back to them.
#include "foundation/core/ApplicationInfo.h"
#include "settings/DiskSpaceGlobalOptions.h"
#include "ui/dialogs/CheckBoxSaveDialog.h"

namespace zub {

namespace {

constexpr std::wstring_view cExport = L"Export";
constexpr std::wstring_view cOpenAfterSaving = L"O&pen file after saving";
constexpr std::wstring_view cExpandableExcel = L"Generate &expandable/collapsible Excel export";
constexpr std::wstring_view cExpandedOnly = L"Export expanded ele&ments only";
constexpr std::wstring_view cAppend = L"Append to existing files";

bool IsOnly(TMediaTypes pMediaTypes, TMediaType pMedia)
{
    return pMediaTypes == TMediaTypes{pMedia};
}

/// The one medium of a set of one whose first check box is the append switch.
std::optional<TMediaType> AppendingMedium(TMediaTypes pMediaTypes)
{
    for (const TMediaType media : {TMediaType::cmText, TMediaType::cmCSV})
        if (IsOnly(pMediaTypes, media))
            return media;
    return std::nullopt;
}

} // namespace

void TZUBDiskSpaceGlobalOptions::ApplyToSaveSettings(TZubSaveDialogProperties& pDialogProperties,
                                                     TMediaTypes pMediaTypes)
{
    const std::wstring title = ApplicationTitle();
    pDialogProperties = TZubSaveDialogProperties::Create(title + L" " + std::wstring(cExport));
    pDialogProperties.CheckBoxCaption2 = cOpenAfterSaving;
    pDialogProperties.CheckState2 = fOpenSavedFiles;
    pDialogProperties.Options |= FOS_OVERWRITEPROMPT;
    TMediaOptions& media = *fMediaSettings;
    if (IsOnly(pMediaTypes, TMediaType::cmExcel)) {
        if (!fDefaultExcelExportFile.empty())
            pDialogProperties.FileName = fDefaultExcelExportFile;
        pDialogProperties.Title = title + L" - Excel " + std::wstring(cExport);
        pDialogProperties.CheckBoxCaption1 = cExpandableExcel;
        pDialogProperties.CheckState1 = media.Settings(TMediaType::cmExcel).ExpandableReport();
        // The spreadsheet export adds to an existing workbook: no prompt.
        pDialogProperties.Options &= ~static_cast<TFileDialogOptions>(FOS_OVERWRITEPROMPT);
    } else if (IsOnly(pMediaTypes, TMediaType::cmHTML)) {
        pDialogProperties.CheckBoxCaption1 = cExpandedOnly;
        pDialogProperties.CheckState1 = !media.Settings(TMediaType::cmHTML).ExportFullBranch();
    } else if (const auto appending = AppendingMedium(pMediaTypes)) {
        pDialogProperties.CheckBoxCaption1 = cAppend;
        pDialogProperties.CheckState1 = media.Settings(*appending).AppendtoFiles();
    }
    TFileFilters filters;
    MediaTypesToFileFilters(pMediaTypes, filters);
    pDialogProperties.FileFilters = filters;
    TFileFilter selected = TFileFilter::ffAllFiles;
    for (int i = 0; i < cMediaTypeCount; ++i) {
        const auto medium = static_cast<TMediaType>(i);
        if (!pMediaTypes.Contains(medium))
            continue;
        TFileFilters own;
        if (const TFileFilter filter = MediaTypeToFileFilter(medium, own); filter != TFileFilter::ffUndefined) {
            selected = filter;
            break;
        }
    }
    pDialogProperties.FileFilterSelected = filters.Contains(fLastReportType) ? fLastReportType : selected;
}

void TZUBDiskSpaceGlobalOptions::ApplySaveSettings(const TZubSaveDialogProperties& pDialogProperties,
                                                   TMediaTypes pMediaTypes)
{
    TMediaOptions& media = *fMediaSettings;
    if (IsOnly(pMediaTypes, TMediaType::cmExcel))
        media.Settings(TMediaType::cmExcel).SetExpandableReport(pDialogProperties.CheckState1);
    else if (IsOnly(pMediaTypes, TMediaType::cmHTML))
        media.Settings(TMediaType::cmHTML).SetExportFullBranch(!pDialogProperties.CheckState1);
    else if (const auto appending = AppendingMedium(pMediaTypes))
        media.Settings(*appending).SetAppendtoFiles(pDialogProperties.CheckState1);
    fLastReportType = pDialogProperties.FileFilterSelected;
    fOpenSavedFiles = pDialogProperties.CheckState2;
}

} // namespace zub
