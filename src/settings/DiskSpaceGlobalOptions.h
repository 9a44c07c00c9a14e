// The options base of the disk-space programs: how sizes, dates, views and charts are shown, the export settings
// per medium, the mail transport of reports, the enumerator flags, the switch that makes column values synchronous,
// and the program's entries in Explorer's menus of folders, drives and folder backgrounds.
#pragma once

#include "enumerators/HierarchicalEnumerator.h"
#include "foundation/columns/FileFilter.h"
#include "foundation/columns/RecursionLevel.h"
#include "foundation/columns/SizeFormat.h"
#include "foundation/text/DateUtils.h"
#include "options/MediaSettings.h"
#include "options/ViewTypeColumns.h"
#include "settings/CommonGlobalOptions.h"
#include "system/AclStringFormat.h"
#include "system/Mail.h"
#include "system/MailTransportSettings.h"

#include <atomic>
#include <functional>
#include <memory>

namespace zub {

struct TZubSaveDialogProperties;

enum class TSortType : uint8_t { stName, stSize, stNone };
ZUB_ENUM_INFO(TSortType, stName, stSize, stNone)
enum class TChartType : uint8_t {
    ctFoldersPie,
    ctFoldersBar,
    ctTreemap,
    ctExtensionsBar,
    ctUsersBar,
    ctAgeOfFiles,
    ctHistory,
    ctExtensionsPie,
    ctUsersPie,
    ctSizeDistribution
};
ZUB_ENUM_INFO(TChartType, ctFoldersPie, ctFoldersBar, ctTreemap, ctExtensionsBar, ctUsersBar, ctAgeOfFiles, ctHistory,
              ctExtensionsPie, ctUsersPie, ctSizeDistribution)

/// Main thread only, except AsyncAllowed, BeginNoAsync and EndNoAsync, which any thread may call.
class TZUBDiskSpaceGlobalOptions : public TZUBCommonGlobalOptions {
    ZUB_PERSISTENT(TZUBDiskSpaceGlobalOptions, TZUBCommonGlobalOptions)
public:
    static constexpr std::wstring_view cFolderVerbs = L"Software\\Classes\\Directory\\shell\\";
    static constexpr std::wstring_view cDriveVerbs = L"Software\\Classes\\Drive\\shell\\";
    static constexpr std::wstring_view cBackgroundVerbs = L"Software\\Classes\\Directory\\Background\\shell\\";
    static constexpr int32_t cMaxDecimals = 18;

    using TZUBCommonGlobalOptions::TZUBCommonGlobalOptions;
    static const TPropertyTable& Properties();

    /// The singleton as these options; nullptr when there is none; EInvalidCast for a singleton of another class.
    static TZUBDiskSpaceGlobalOptions* Instance();
    void ResetToFactorySettings() override;

    /// The root under which the Explorer entries and the auto-start value lie (the current user's, unless a test
    /// puts another in place; nullptr restores it).
    static HKEY UserRegistryRoot() noexcept;
    static void SetUserRegistryRoot(HKEY pRoot) noexcept;
    /// The folder verb's default value is not empty.
    static bool HasExplorerContextMenuEntry(std::wstring_view pApplicationSubKey);
    /// Writes (pActive) or deletes the verbs of folders, drives and folder backgrounds. An empty sub-key is the
    /// application title, an empty caption "&" + title, an empty command the quoted executable and "%1".
    static void SetExplorerContextMenuEntry(bool pActive, std::wstring_view pApplicationSubKey,
                                            std::wstring_view pCommandline, std::wstring_view pMenuItemCaption,
                                            std::wstring_view pIconPath, bool pOnlyForSingleSelection);

    /// No BeginNoAsync pending.
    bool AsyncAllowed() const noexcept { return fAsyncLevel.load() == 0; }
    /// Nested calls: the first empties the background view types, the matching last EndNoAsync restores them.
    void BeginNoAsync();
    /// An unmatched call raises ERangeError and leaves the level at 0.
    void EndNoAsync();

    bool ShowDrivesPanel() const noexcept { return fShowDrivesPanel; }
    virtual void SetShowDrivesPanel(bool pValue) { fShowDrivesPanel = pValue; }
    TDateFormat DateTimeFormat() const noexcept { return fDateTimeFormat; }
    /// Also the form of the date columns' texts.
    void SetDateTimeFormat(TDateFormat pValue);
    TSizeUnit SizeUnit() const noexcept { return fSizeFormat.SizeUnit; }
    /// suDefault is no unit of its own: EConvertError.
    virtual void SetSizeUnit(TSizeUnit pValue);
    virtual int32_t Decimals() const { return fSizeFormat.Decimals; }
    /// Outside 0..18: EConvertError.
    virtual void SetDecimals(int32_t pValue);
    TIncludeUnit IncludeUnit() const noexcept { return fSizeFormat.IncludeUnit; }
    void SetIncludeUnit(TIncludeUnit pValue) noexcept { fSizeFormat.IncludeUnit = pValue; }
    const TSizeFormat& SizeFormat() const noexcept { return fSizeFormat; }
    void SetSizeFormat(const TSizeFormat& pValue);
    static TAclStringFormat StoredAclStringFormat(const TZUBDiskSpaceGlobalOptions&) noexcept;
    static void SetStoredAclStringFormat(TZUBDiskSpaceGlobalOptions&, TAclStringFormat pValue) noexcept;

    TViewType ViewType() const noexcept { return fViewType; }
    /// Also moves the percentage base, see the class's notes in the source.
    virtual void SetViewType(TViewType pValue);
    TViewType DefaultViewTypeForPercent() const noexcept { return fDefaultViewTypeForPercent; }
    TSortType SortType() const noexcept { return fSortType; }
    void SetSortType(TSortType pValue);
    TRecursionLevel& FinalExpandLevel() noexcept { return fFinalExpandLevel; }
    TFileFilter LastListExportType() const noexcept { return fLastListExportType; }
    void SetLastListExportType(TFileFilter pValue) noexcept { fLastListExportType = pValue; }
    TFileFilter LastReportType() const noexcept { return fLastReportType; }
    void SetLastReportType(TFileFilter pValue) noexcept { fLastReportType = pValue; }
    const std::wstring& HTMLStyleSheet() const noexcept { return fHTMLStyleSheet; }
    void SetHTMLStyleSheet(std::wstring_view pValue) { fHTMLStyleSheet = pValue; }
    bool OpenSavedFiles() const noexcept { return fOpenSavedFiles; }
    void SetOpenSavedFiles(bool pValue) noexcept { fOpenSavedFiles = pValue; }
    TMediaType DefaultScreenMediaType() const noexcept { return fDefaultScreenMediaType; }
    void SetDefaultScreenMediaType(TMediaType pValue) noexcept { fDefaultScreenMediaType = pValue; }
    const std::wstring& DefaultExcelExportFileW() const noexcept { return fDefaultExcelExportFile; }
    void SetDefaultExcelExportFileW(std::wstring_view pValue) { fDefaultExcelExportFile = pValue; }
    TEmailTransportType EmailTransportType() const noexcept { return fEmailTransportType; }
    void SetEmailTransportType(TEmailTransportType pValue) noexcept { fEmailTransportType = pValue; }
    const std::shared_ptr<TCdoTransportSettings>& CdoTransportSettings() const noexcept
    {
        return fCdoTransportSettings;
    }
    void SetCdoTransportSettings(std::shared_ptr<TCdoTransportSettings> pValue);
    /// The report mail: made by the mail creator when missing, in HTML.
    const std::shared_ptr<TMail>& Mail() const noexcept { return fMail; }
    /// Null makes a new one at the next defaults.
    void SetMail(std::shared_ptr<TMail> pValue) noexcept { fMail = std::move(pValue); }
    /// Makes the report mail in place of the default, a mail message through the collaboration objects (CDO), which
    /// sends straight to the SMTP server of the transport settings; tests install one, an empty creator restores it.
    using TMailCreator = std::function<std::shared_ptr<TMail>()>;
    static void SetMailCreator(TMailCreator pCreator);
    /// An export save dialog's settings for the media, from these options: title, the box "open after saving", the
    /// medium's own check box, the overwrite prompt (not for the spreadsheet, which adds to a workbook), the file
    /// types with the last report type chosen where it is offered.
    void ApplyToSaveSettings(TZubSaveDialogProperties& pDialogProperties, TMediaTypes pMediaTypes);
    /// Takes the dialog's answers back: the medium's check box, the chosen file type, "open after saving".
    void ApplySaveSettings(const TZubSaveDialogProperties& pDialogProperties, TMediaTypes pMediaTypes);
    /// The export settings per medium; not stored with the options.
    TMediaOptions* Media() const noexcept { return fMediaSettings.get(); }
    /// The column table; the options take it over, but never make one.
    TViewTypeColumns* Columns() const noexcept { return fColumns.get(); }
    void SetColumns(std::unique_ptr<TViewTypeColumns> pValue) noexcept { fColumns = std::move(pValue); }
    THierarchicalEnumeratorFlags HierarchicalEnumeratorOptions() const noexcept
    {
        return fHierarchicalEnumeratorOptions;
    }
    void SetHierarchicalEnumeratorOptions(THierarchicalEnumeratorFlags pValue) noexcept
    {
        fHierarchicalEnumeratorOptions = pValue;
    }
    bool FollowReparsePoints() const noexcept
    {
        return fHierarchicalEnumeratorOptions.Contains(THierarchicalEnumeratorFlag::heoFollowLinks);
    }
    void SetFollowReparsePoints(bool pValue) noexcept;
    bool RestrictedMode() const noexcept { return fRestrictedMode; }
    bool FileAgeStatistics() const noexcept { return fFileAgeStatistics; }
    void SetFileAgeStatistics(bool pValue) noexcept { fFileAgeStatistics = pValue; }

    // Charts.
    TChartType ChartType() const noexcept { return fChartType; }
    virtual void SetChartType(TChartType pValue);
    TChartType ChartTypeOnChartPage() const noexcept { return fChartTypeOnChartPage; }
    void SetChartTypeOnChartPage(TChartType pValue) noexcept { fChartTypeOnChartPage = pValue; }
    TColor ChartOtherSliceColor() const noexcept { return fChartOtherSliceColor; }
    void SetChartOtherSliceColor(TColor pValue) noexcept { fChartOtherSliceColor = pValue; }
    /// The uniform colour, the colour of the "other" slice and the 31 colours of the list.
    virtual void ResetChartColors();
    bool ChartShowLegend() const noexcept { return fChartShowLegend; }
    virtual void SetChartShowLegend(bool pValue) { fChartShowLegend = pValue; }
    bool ChartShowLabels() const noexcept { return fChartShowLabels; }
    void SetChartShowLabels(bool pValue) noexcept { fChartShowLabels = pValue; }
    bool ChartShowFreeSpace() const noexcept { return fChartShowFreeSpace; }
    void SetChartShowFreeSpace(bool pValue) noexcept { fChartShowFreeSpace = pValue; }
    bool ChartShowGrid() const noexcept { return fChartShowGrid; }
    void SetChartShowGrid(bool pValue) noexcept { fChartShowGrid = pValue; }
    bool ChartShowGradient() const noexcept { return fChartShowGradient; }
    void SetChartShowGradient(bool pValue) noexcept { fChartShowGradient = pValue; }
    bool Chart3D() const noexcept { return fChart3D; }
    virtual void SetChart3D(bool pValue) { fChart3D = pValue; }
    bool ChartTreemap3D() const noexcept { return fChartTreemap3D; }
    virtual void SetChartTreemap3D(bool pValue) { fChartTreemap3D = pValue; }
    bool ChartVerticalGrid() const noexcept { return fChartVerticalGrid; }
    void SetChartVerticalGrid(bool pValue) noexcept { fChartVerticalGrid = pValue; }
    bool ChartHorizontalGrid() const noexcept { return fChartHorizontalGrid; }
    virtual void SetChartHorizontalGrid(bool pValue) { fChartHorizontalGrid = pValue; }
    bool ChartShowPointsInLineSeries() const noexcept { return fChartShowPointsInLineSeries; }
    void SetChartShowPointsInLineSeries(bool pValue);
    bool ChartShowZeroInHistory() const noexcept { return fChartShowZeroInHistory; }
    void SetChartShowZeroInHistory(bool pValue);
    bool ChartHistoryShowMarks() const noexcept { return fChartHistoryShowMarks; }
    void SetChartHistoryShowMarks(bool pValue);
    bool ChartHistoryEqualizeSeries() const noexcept { return fChartHistoryEqualizeSeries; }
    void SetChartHistoryEqualizeSeries(bool pValue) noexcept { fChartHistoryEqualizeSeries = pValue; }
    bool ChartShowLongTooltips() const noexcept { return fChartShowLongTooltips; }
    void SetChartShowLongTooltips(bool pValue) noexcept { fChartShowLongTooltips = pValue; }
    int32_t ChartZoom() const noexcept { return fChartZoom; }
    void SetChartZoom(int32_t pValue) noexcept { fChartZoom = pValue; }
    int32_t ChartSegmentsPerInterval() const noexcept { return fChartSegmentsPerInterval; }
    void SetChartSegmentsPerInterval(int32_t pValue) noexcept { fChartSegmentsPerInterval = pValue; }
    int32_t TreeMap2DMinimumSize() const noexcept { return fTreeMap2DMinimumSize; }
    void SetTreeMap2DMinimumSize(int32_t pValue) noexcept { fTreeMap2DMinimumSize = pValue; }
    int32_t ChartOtherSliceValue() const noexcept { return fChartOtherSliceValue; }
    void SetChartOtherSliceValue(int32_t pValue) noexcept { fChartOtherSliceValue = pValue; }

protected:
    void InitializeDefaults() override;
    void FreeOwnedObjects() override;

private:
    bool fShowDrivesPanel = true;
    TDateFormat fDateTimeFormat = TDateFormat::dfDate;
    TSizeFormat fSizeFormat{TSizeUnit::suAuto, 1, TIncludeUnit::iuSizeValues};
    TViewType fViewType = TViewType::vt_Alloc;
    TSortType fSortType = TSortType::stSize;
    TViewType fDefaultViewTypeForPercent = TViewType::vt_Alloc;
    std::atomic<int32_t> fAsyncLevel = 0;
    TViewTypes fOldAsynchronCalculatedViewTypes;
    TFileFilter fLastListExportType = TFileFilter::ffExcelSave;
    TFileFilter fLastReportType = TFileFilter::ffText;
    std::wstring fHTMLStyleSheet;
    bool fOpenSavedFiles = true;
    TMediaType fDefaultScreenMediaType = TMediaType::cmScreen;
    std::wstring fDefaultExcelExportFile;
    TEmailTransportType fEmailTransportType = TEmailTransportType::ettMapi;
    std::shared_ptr<TCdoTransportSettings> fCdoTransportSettings;
    std::shared_ptr<TMail> fMail;
    std::unique_ptr<TMediaOptions> fMediaSettings;
    std::unique_ptr<TViewTypeColumns> fColumns;
    THierarchicalEnumeratorFlags fHierarchicalEnumeratorOptions{THierarchicalEnumeratorFlag::heoUseBackupPrivilege};
    TRecursionLevel fFinalExpandLevel;
    bool fRestrictedMode = false;
    bool fFileAgeStatistics = true;
    bool fChartShowLegend = true;
    bool fChartShowLabels = true;
    bool fChartShowFreeSpace = true;
    bool fChartShowGrid = true;
    bool fChartShowGradient = true;
    bool fChart3D = true;
    bool fChartTreemap3D = false;
    bool fChartShowPointsInLineSeries = false;
    bool fChartHistoryEqualizeSeries = false;
    TChartType fChartType = TChartType::ctFoldersPie;
    TChartType fChartTypeOnChartPage = TChartType::ctFoldersPie;
    int32_t fChartSegmentsPerInterval = 10;
    int32_t fTreeMap2DMinimumSize = 5;
    int32_t fChartOtherSliceValue = 2;
    TColor fChartOtherSliceColor = 0;
    int32_t fChartZoom = 0;
    bool fChartVerticalGrid = false;
    bool fChartHorizontalGrid = false;
    bool fChartShowLongTooltips = false;
    bool fChartShowZeroInHistory = false;
    bool fChartHistoryShowMarks = false;
};

} // namespace zub
