// Values, notification, synchronous columns and chart colours of the disk-space options; the Explorer entries
// are in ExplorerEntries.cpp.
#include "settings/DiskSpaceGlobalOptions.h"

#include "enumerators/HierarchicalObject.h"
#include "foundation/columns/ColumnSettings.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/Format.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/runtime/TypeErrors.h"
#include "system/CdoMessage.h"

#include <array>

namespace zub {

namespace {

constexpr std::wstring_view cUnmatchedEndNoAsync =
    L"lAsyncLevel was <0, which indicates an asynchronous call count between BeginNoAsnyc() and EndNoAsync().";
constexpr std::wstring_view cInvalidCast = L"Invalid class typecast";
constexpr std::wstring_view cSizeUnitNotStorable = L"The size unit \"suDefault\" is no unit a size can be shown in.";
constexpr std::wstring_view cDecimalsOutOfRange = L"%d decimals are outside the range 0 to 18.";

struct TRgb {
    uint8_t r, g, b;
};
constexpr TRgb cUniChartColor{65, 140, 240};
constexpr TRgb cOtherSliceColor{192, 192, 192};
constexpr std::array<TRgb, 31> cChartColors{{
    {65, 140, 240},  {252, 180, 65}, {224, 64, 10},  {5, 100, 146},   {191, 191, 191}, {26, 59, 105},   {255, 227, 130},
    {18, 156, 221},  {202, 107, 75}, {0, 92, 219},   {243, 210, 136}, {80, 99, 129},   {241, 185, 168}, {224, 131, 10},
    {120, 147, 190}, {3, 48, 35},    {184, 134, 11}, {192, 64, 0},    {107, 142, 35},  {205, 133, 63},  {192, 192, 0},
    {34, 139, 34},   {210, 105, 30}, {128, 128, 0},  {32, 178, 170},  {244, 164, 96},  {0, 192, 0},     {143, 188, 139},
    {178, 34, 34},   {132, 58, 5},   {192, 0, 0},
}};

constexpr TColor ColorOf(TRgb pRgb) noexcept
{
    return static_cast<TColor>(pRgb.r) | (static_cast<TColor>(pRgb.g) << 8) | (static_cast<TColor>(pRgb.b) << 16);
}

TZUBDiskSpaceGlobalOptions::TMailCreator& MailCreator()
{
    static TZUBDiskSpaceGlobalOptions::TMailCreator creator;
    return creator;
}

bool IsSizeView(TViewType pViewType) noexcept
{
    return pViewType == TViewType::vt_Size || pViewType == TViewType::vt_Alloc;
}

} // namespace

const TPropertyTable& TZUBDiskSpaceGlobalOptions::Properties()
{
    using T = TZUBDiskSpaceGlobalOptions;
    static const TPropertyTable table{
        Property<&T::ShowDrivesPanel, &T::SetShowDrivesPanel>(L"ShowDrivesPanel"),
        Property<&T::DateTimeFormat, &T::SetDateTimeFormat>(L"DateTimeFormat"),
        Property<&T::SizeUnit, &T::SetSizeUnit>(L"SizeUnit"),
        Property<&T::Decimals, &T::SetDecimals>(L"Decimals"),
        Property<&T::IncludeUnit, &T::SetIncludeUnit>(L"IncludeUnit"),
        Property<&T::StoredAclStringFormat, &T::SetStoredAclStringFormat>(L"AclStringFormat"),
        Property<&T::ViewType, &T::SetViewType>(L"ViewType").PublicOnly(),
        Property<&T::SortType, &T::SetSortType>(L"SortType").PublicOnly(),
        Property<&T::ChartType, &T::SetChartType>(L"ChartType").PublicOnly(),
        Property<&T::fOpenSavedFiles>(L"OpenSavedFiles").PublicOnly(),
        Property<&T::fHTMLStyleSheet>(L"HTMLStyleSheet").PublicOnly(),
        Property<&T::fDefaultExcelExportFile>(L"DefaultExcelExportFileW").PublicOnly(),
        Property<&T::fFileAgeStatistics>(L"FileAgeStatistics").PublicOnly(),
        Property<&T::fChartOtherSliceColor>(L"ChartOtherSliceColor").PublicOnly(),
        Property<&T::ChartTreemap3D, &T::SetChartTreemap3D>(L"ChartTreemap3D").PublicOnly(),
        Property<&T::fTreeMap2DMinimumSize>(L"TreeMap2DMinimumSize").PublicOnly(),
        Property<&T::ChartShowPointsInLineSeries, &T::SetChartShowPointsInLineSeries>(L"ChartShowPointsInLineSeries")
            .PublicOnly(),
        Property<&T::ChartShowZeroInHistory, &T::SetChartShowZeroInHistory>(L"ChartShowZeroInHistory").PublicOnly(),
        Property<&T::ChartHistoryShowMarks, &T::SetChartHistoryShowMarks>(L"ChartHistoryShowMarks").PublicOnly(),
        Property<&T::fChartHistoryEqualizeSeries>(L"ChartHistoryEqualizeSeries").PublicOnly(),
        Property<&T::FollowReparsePoints, &T::SetFollowReparsePoints>(L"FollowReparsePoints").PublicOnly(),
        Property<&T::ChartShowLegend, &T::SetChartShowLegend>(L"ChartShowLegend").PublicOnly(),
        Property<&T::fChartShowLabels>(L"ChartShowLabels").PublicOnly(),
        Property<&T::fChartShowFreeSpace>(L"ChartShowFreeSpace").PublicOnly(),
        Property<&T::fChartShowGrid>(L"ChartShowGrid").PublicOnly(),
        Property<&T::fChartTypeOnChartPage>(L"ChartTypeOnChartPage").PublicOnly(),
        Property<&T::fChartZoom>(L"ChartZoom").PublicOnly(),
        Property<&T::Chart3D, &T::SetChart3D>(L"Chart3D").PublicOnly(),
        Property<&T::fChartVerticalGrid>(L"ChartVerticalGrid").PublicOnly(),
        Property<&T::ChartHorizontalGrid, &T::SetChartHorizontalGrid>(L"ChartHorizontalGrid").PublicOnly(),
        Property<&T::fChartShowGradient>(L"ChartShowGradient").PublicOnly(),
        Property<&T::fChartOtherSliceValue>(L"ChartOtherSliceValue").PublicOnly(),
        Property<&T::fChartSegmentsPerInterval>(L"ChartSegmentsPerInterval").PublicOnly(),
        Property<&T::fChartShowLongTooltips>(L"ChartShowLongTooltips").PublicOnly(),
        Property<&T::RestrictedMode>(L"RestrictedMode").PublicOnly(),
        Property<&T::DefaultViewTypeForPercent>(L"DefaultViewTypeForPercent").PublicOnly(),
        Property<&T::fLastListExportType>(L"LastListExportType").PublicOnly(),
        Property<&T::fLastReportType>(L"LastReportType").PublicOnly(),
        Property<&T::fDefaultScreenMediaType>(L"DefaultScreenMediaType").PublicOnly(),
        Property<&T::fEmailTransportType>(L"EmailTransportType").PublicOnly(),
        Property<&T::fMediaSettings>(L"Media").PublicOnly(),
        Property<&T::fColumns>(L"Columns").PublicOnly(),
        Property<&T::fMail>(L"Mail").PublicOnly(),
        Property<&T::fCdoTransportSettings>(L"CdoTransportSettings").PublicOnly(),
    };
    return table;
}

TZUBDiskSpaceGlobalOptions* TZUBDiskSpaceGlobalOptions::Instance()
{
    TZubGlobalOptions* instance = TZubGlobalOptions::Instance();
    if (!instance)
        return nullptr;
    auto* options = dynamic_cast<TZUBDiskSpaceGlobalOptions*>(instance);
    if (!options)
        throw EConvertError(std::wstring(cInvalidCast));
    return options;
}

void TZUBDiskSpaceGlobalOptions::InitializeDefaults()
{
    TZUBCommonGlobalOptions::InitializeDefaults();
    fShowDrivesPanel = true;
    fDateTimeFormat = TDateFormat::dfDate;
    fSizeFormat = TSizeFormat::Default();
    fSizeFormat.Decimals = 1;
    fViewType = TViewType::vt_Alloc;
    fSortType = TSortType::stSize;
    fDefaultViewTypeForPercent = TViewType::vt_Alloc;
    fAsyncLevel = 0;
    fOldAsynchronCalculatedViewTypes = AsynchronCalculatedViewTypes();
    fLastListExportType = TFileFilter::ffExcelSave;
    fLastReportType = TFileFilter::ffText;
    fHTMLStyleSheet.clear();
    fOpenSavedFiles = true;
    fDefaultScreenMediaType = TMediaType::cmScreen;
    fDefaultExcelExportFile.clear();
    fCdoTransportSettings = std::make_shared<TCdoTransportSettings>();
    if (!fMail) {
        const TMailCreator& creator = MailCreator();
        fMail = creator ? creator() : nullptr;
        if (!fMail)
            fMail = std::make_shared<TCdoMessage>();
        fMail->SetFormat(TMailFormat::mfHtml);
    }
    ResetChartColors();
    if (!fMediaSettings)
        fMediaSettings = std::make_unique<TMediaOptions>();
    fHierarchicalEnumeratorOptions = {THierarchicalEnumeratorFlag::heoUseBackupPrivilege};
    fFileAgeStatistics = true;
    fChartShowLegend = fChartShowLabels = fChartShowFreeSpace = fChartShowGrid = fChartShowGradient = fChart3D = true;
    fChartTreemap3D = fChartShowPointsInLineSeries = fChartHistoryEqualizeSeries = false;
    fChartType = fChartTypeOnChartPage = TChartType::ctFoldersPie;
    fChartSegmentsPerInterval = 10;
    fTreeMap2DMinimumSize = 5;
    fChartOtherSliceValue = 2;
}

void TZUBDiskSpaceGlobalOptions::FreeOwnedObjects()
{
    TZUBCommonGlobalOptions::FreeOwnedObjects();
    fColumns.reset();
    fChartColors = TZubColorList();
    fMediaSettings.reset();
    fCdoTransportSettings.reset();
    fMail.reset();
}

void TZUBDiskSpaceGlobalOptions::SetMailCreator(TMailCreator pCreator)
{
    MailCreator() = std::move(pCreator);
}

void TZUBDiskSpaceGlobalOptions::ResetToFactorySettings()
{
    // The reset frees the column table, which these options never make: the caller's table is kept and set back
    // to its defaults; without one there is nothing to set back.
    std::unique_ptr<TViewTypeColumns> columns = std::move(fColumns);
    // The listeners hear of the reset once, at its end, when the date texts of the rows already follow the default
    // format: the defaults set the field alone, as they do for a fresh object.
    BeginUpdate();
    const TScopeGuard endUpdate([this] { EndUpdate(); });
    TZUBCommonGlobalOptions::ResetToFactorySettings();
    SetDateTimeFormat(fDateTimeFormat);
    fColumns = std::move(columns);
    if (fColumns)
        fColumns->Initialize(true);
}

void TZUBDiskSpaceGlobalOptions::BeginNoAsync()
{
    if (++fAsyncLevel == 1) {
        fOldAsynchronCalculatedViewTypes = AsynchronCalculatedViewTypes();
        SetAsynchronCalculatedViewTypes({});
    }
}

void TZUBDiskSpaceGlobalOptions::EndNoAsync()
{
    int32_t level = fAsyncLevel.load();
    do {
        if (level <= 0) {
            fAsyncLevel = 0;
            throw ERangeError(std::wstring(cUnmatchedEndNoAsync));
        }
    } while (!fAsyncLevel.compare_exchange_weak(level, level - 1));
    if (level == 1)
        SetAsynchronCalculatedViewTypes(fOldAsynchronCalculatedViewTypes);
}

void TZUBDiskSpaceGlobalOptions::SetDateTimeFormat(TDateFormat pValue)
{
    fDateTimeFormat = pValue;
    SetResultDateFormat(pValue);
}

void TZUBDiskSpaceGlobalOptions::SetSizeUnit(TSizeUnit pValue)
{
    if (pValue == TSizeUnit::suDefault)
        throw EConvertError(std::wstring(cSizeUnitNotStorable));
    if (pValue == fSizeFormat.SizeUnit)
        return;
    fSizeFormat.SizeUnit = pValue;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::SetDecimals(int32_t pValue)
{
    if (pValue < 0 || pValue > cMaxDecimals)
        throw EConvertError(Format(cDecimalsOutOfRange, pValue));
    fSizeFormat.Decimals = pValue;
}

void TZUBDiskSpaceGlobalOptions::SetSizeFormat(const TSizeFormat& pValue)
{
    SetSizeUnit(pValue.SizeUnit);
    SetDecimals(pValue.Decimals);
    fSizeFormat.IncludeUnit = pValue.IncludeUnit;
}

TAclStringFormat TZUBDiskSpaceGlobalOptions::StoredAclStringFormat(const TZUBDiskSpaceGlobalOptions&) noexcept
{
    return AclStringFormat();
}

void TZUBDiskSpaceGlobalOptions::SetStoredAclStringFormat(TZUBDiskSpaceGlobalOptions&, TAclStringFormat pValue) noexcept
{
    SetAclStringFormat(pValue);
}

void TZUBDiskSpaceGlobalOptions::SetViewType(TViewType pValue)
{
    if (pValue == fViewType)
        return;
    fViewType = pValue;
    if (IsSizeView(pValue) || pValue == TViewType::vt_CDSize || pValue == TViewType::vt_Files) {
        fDefaultViewTypeForPercent = pValue;
        if (IsSizeView(fFinalExpandLevel.ViewType) && IsSizeView(pValue))
            fFinalExpandLevel.ViewType = pValue;
    } else if (!IsSizeView(fDefaultViewTypeForPercent))
        fDefaultViewTypeForPercent = TViewType::vt_Size;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::SetSortType(TSortType pValue)
{
    if (pValue == fSortType)
        return;
    fSortType = pValue;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::SetCdoTransportSettings(std::shared_ptr<TCdoTransportSettings> pValue)
{
    fCdoTransportSettings = std::move(pValue);
}

void TZUBDiskSpaceGlobalOptions::SetFollowReparsePoints(bool pValue) noexcept
{
    if (pValue)
        fHierarchicalEnumeratorOptions.Include(THierarchicalEnumeratorFlag::heoFollowLinks);
    else
        fHierarchicalEnumeratorOptions.Exclude(THierarchicalEnumeratorFlag::heoFollowLinks);
}

void TZUBDiskSpaceGlobalOptions::SetChartType(TChartType pValue)
{
    if (pValue == fChartType)
        return;
    fChartType = pValue;
    switch (pValue) {
    case TChartType::ctFoldersPie:
    case TChartType::ctFoldersBar:
    case TChartType::ctTreemap:
    case TChartType::ctExtensionsPie:
    case TChartType::ctUsersPie:
        fChartTypeOnChartPage = pValue;
        break;
    default:
        break;
    }
    Notify(TUpdateActionLevel::ualFull);
}

void TZUBDiskSpaceGlobalOptions::SetChartShowPointsInLineSeries(bool pValue)
{
    fChartShowPointsInLineSeries = pValue;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::SetChartShowZeroInHistory(bool pValue)
{
    fChartShowZeroInHistory = pValue;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::SetChartHistoryShowMarks(bool pValue)
{
    fChartHistoryShowMarks = pValue;
    Notify(TUpdateActionLevel::ualConfigChanged);
}

void TZUBDiskSpaceGlobalOptions::ResetChartColors()
{
    fUniChartColor = ColorOf(cUniChartColor);
    fChartOtherSliceColor = ColorOf(cOtherSliceColor);
    fChartColors = TZubColorList();
    for (const TRgb& rgb : cChartColors)
        fChartColors.Add(ColorOf(rgb));
}

} // namespace zub
