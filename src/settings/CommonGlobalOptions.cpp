#include "settings/CommonGlobalOptions.h"

#include "options/OptionsEnvironment.h"
#include "options/SectionScope.h"
#include "options/Serializer.h"
#include "options/XmlServices.h"
#include "platform/widgets/Dialogs.h"

#include <optional>
#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cDoNotAskAgainList = L"DoNotAskAgainList";
constexpr std::wstring_view cCheckForUpdateOptions = L"CheckForUpdateOptions";
constexpr int cRecentlyUsedFiles = 10;

std::optional<bool>& AutomatedStartFlag() noexcept
{
    static std::optional<bool> cFlag;
    return cFlag;
}

} // namespace

TZUBCommonGlobalOptions::TZUBCommonGlobalOptions(void* pOwner)
    : TZUBCommonGlobalOptions(pOwner, TSaveBeforeDestroy::sbdIntelligent, true, cDefaultFileName, 0, true)
{
}

TZUBCommonGlobalOptions::TZUBCommonGlobalOptions(void* pOwner, TSaveBeforeDestroy pSaveOptionsBeforeDestroy,
                                                 bool pDoSaveAsXML, std::wstring_view pFileName,
                                                 uint32_t pNumberOfBackupFiles, bool pReadOptionsAfterCreation)
    : TZubGlobalOptions(pOwner, pSaveOptionsBeforeDestroy, pDoSaveAsXML, pFileName, pNumberOfBackupFiles,
                        pReadOptionsAfterCreation)
{
    // The flag is fixed when the first options object of the run is made.
    AutomatedStart();
}

const TPropertyTable& TZUBCommonGlobalOptions::Properties()
{
    using T = TZUBCommonGlobalOptions;
    static const TPropertyTable table{
        Property<&T::StoredMessageLevel, &T::SetStoredMessageLevel>(L"MessageLevel"),
        Property<&T::ThreadPriority, &T::SetThreadPriority>(L"ThreadPriority"),
        Property<&T::PrinterName, &T::SetPrinterName>(L"PrinterName"),
        Property<&T::PrinterOrientation, &T::SetPrinterOrientation>(L"PrinterOrientation"),
        Property<&T::MaximumThreads, &T::SetMaximumThreads>(L"MaximumThreads").PublicOnly(),
        Property<&T::fApplicationPath>(L"ApplicationPath").PublicOnly(),
        Property<&T::fPrintMarginLeft>(L"PrintMarginLeft").PublicOnly(),
        Property<&T::fPrintMarginRight>(L"PrintMarginRight").PublicOnly(),
        Property<&T::fPrintMarginTop>(L"PrintMarginTop").PublicOnly(),
        Property<&T::fPrintMarginBottom>(L"PrintMarginBottom").PublicOnly(),
        Property<&T::fAlwaysStartAsAdministrator>(L"AlwaysStartAsAdministrator").PublicOnly(),
        Property<&T::fAskForRestartAsAdministrator>(L"AskForRestartAsAdministrator").PublicOnly(),
        Property<&T::fUniChartColor>(L"UniChartColor").PublicOnly(),
        // Copied and reached by name like the others; WriteProperties stores it in its own section.
        Property<&T::StoredCheckForUpdateOptions>(L"CheckForUpdateOptions").NotStored(),
    };
    return table;
}

bool TZUBCommonGlobalOptions::AutomatedStart()
{
    auto& flag = AutomatedStartFlag();
    if (!flag)
        flag = HasSwitch(L"NOGUI");
    return *flag;
}

void TZUBCommonGlobalOptions::SetAutomatedStart(bool pValue) noexcept
{
    AutomatedStartFlag() = pValue;
}

void TZUBCommonGlobalOptions::ResetAutomatedStart() noexcept
{
    AutomatedStartFlag().reset();
}

void TZUBCommonGlobalOptions::InitializeDefaults()
{
    TZubGlobalOptions::InitializeDefaults();
    fApplicationPath = OptionsProgramFolder() + L'\\';
    SetMaximumThreads(8);
    fAlwaysStartAsAdministrator = false;
    fAskForRestartAsAdministrator = true;
    SetThreadPriority(TThreadPriority::tpNormal);
    fPrintMarginLeft = fPrintMarginRight = fPrintMarginTop = fPrintMarginBottom = 1000;
    if (!fRecentlyUsedFilePaths)
        fRecentlyUsedFilePaths = std::make_unique<TRecentlyUsedPaths>(cRecentlyUsedFiles);
}

void TZUBCommonGlobalOptions::FreeOwnedObjects()
{
    TZubGlobalOptions::FreeOwnedObjects();
    fRecentlyUsedFilePaths.reset();
}

void TZUBCommonGlobalOptions::ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix)
{
    TZubGlobalOptions::ReadProperties(pReader, pPrefix);
    const TSectionScope section(pReader, pPrefix, false);
    if (!section)
        return;
    DoNotAskAgainList().ReadProperties(pReader, cDoNotAskAgainList);
}

void TZUBCommonGlobalOptions::WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix)
{
    TZubGlobalOptions::WriteProperties(pWriter, pPrefix);
    const TSectionScope section(pWriter, pPrefix, true);
    DoNotAskAgainList().WriteProperties(pWriter, cDoNotAskAgainList);
    // Published here, so stored also while it holds only its defaults.
    if (TCheckForUpdateOptions* update = CheckForUpdateOptions())
        zub::WriteOptions(*update, pWriter, cCheckForUpdateOptions);
}

void TZUBCommonGlobalOptions::SetMaximumThreads(int32_t pValue)
{
    fMaximumThreads = std::clamp(pValue, cMinThreads, cMaxThreads);
}

std::wstring TZUBCommonGlobalOptions::PrinterName() const
{
    try {
        return Printer().PrinterName();
    } catch (const std::exception&) {
        return {};
    }
}

void TZUBCommonGlobalOptions::SetPrinterName(std::wstring_view pValue)
{
    if (pValue.empty())
        return;
    try {
        const std::vector<std::wstring> printers = Printer().Printers();
        for (size_t i = 0; i < printers.size(); ++i)
            if (printers[i] == pValue) {
                Printer().SetPrinterIndex(static_cast<int>(i));
                return;
            }
    } catch (const std::exception&) {
        // An unreachable printer, or one that is printing, keeps the current choice.
    }
}

TPrinterOrientation TZUBCommonGlobalOptions::PrinterOrientation() const
{
    try {
        return Printer().Orientation();
    } catch (const std::exception&) {
        return TPrinterOrientation::poPortrait;
    }
}

void TZUBCommonGlobalOptions::SetPrinterOrientation(TPrinterOrientation pValue)
{
    try {
        Printer().SetOrientation(pValue);
    } catch (const std::exception&) {
        // A printer that is printing keeps its orientation.
    }
}

bool TZUBCommonGlobalOptions::ShowPageSetupDialog(HWND pOwner)
{
    return ShowPageSetupDialog(SystemCommonDialogs(), pOwner);
}

bool TZUBCommonGlobalOptions::ShowPageSetupDialog(ICommonDialogs& pDialogs, HWND pOwner)
{
    bool hasPrinter = false;
    try {
        hasPrinter = Printer().PrinterIndex() >= 0;
    } catch (const std::exception&) {
    }
    if (!hasPrinter) {
        ShowXmlError(std::wstring(cNoPrinter));
        return false;
    }
    TPrinterSelection selection;
    TPrinterSetupDialog dialog(selection, pDialogs);
    dialog.SetMargins(RECT{fPrintMarginLeft, fPrintMarginTop, fPrintMarginRight, fPrintMarginBottom});
    if (!dialog.Execute(pOwner))
        return false;
    const RECT& margins = dialog.Margins();
    fPrintMarginLeft = margins.left;
    fPrintMarginTop = margins.top;
    fPrintMarginRight = margins.right;
    fPrintMarginBottom = margins.bottom;
    return true;
}

} // namespace zub
