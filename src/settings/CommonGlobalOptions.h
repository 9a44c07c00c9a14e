// The settings every program of the family shares: worker-thread limits, printer and print margins, recently
// used files, chart colours, administrator-start choices, and the process-wide automated-start flag (NOGUI) that
// keeps a run without user interface from writing its options.
#pragma once

#include "foundation/core/ColorHelper.h"
#include "foundation/files/RecentlyUsed.h"
#include "options/GlobalOptions.h"
#include "platform/runtime/Thread.h"
#include "ui/Printer.h"

#include <memory>
#include <string>

namespace zub {

class ICommonDialogs;

/// Main thread only, as its base.
class TZUBCommonGlobalOptions : public TZubGlobalOptions {
    ZUB_PERSISTENT(TZUBCommonGlobalOptions, TZubGlobalOptions)
public:
    static constexpr std::wstring_view cNoPrinter = L"There is no default printer currently selected";
    static constexpr int32_t cMinThreads = 1;
    static constexpr int32_t cMaxThreads = 32;

    /// (pOwner, sbdIntelligent, XML, "GlobalOptions.config", 0 backups, read after creation).
    explicit TZUBCommonGlobalOptions(void* pOwner = nullptr);
    TZUBCommonGlobalOptions(void* pOwner, TSaveBeforeDestroy pSaveOptionsBeforeDestroy, bool pDoSaveAsXML,
                            std::wstring_view pFileName, uint32_t pNumberOfBackupFiles, bool pReadOptionsAfterCreation);
    static const TPropertyTable& Properties();

    /// Whether the command line held NOGUI when the flag was first asked for; the whole run keeps it.
    static bool AutomatedStart();
    static void SetAutomatedStart(bool pValue) noexcept;
    /// Forgets the flag, so that the next question reads the command line again (for tests that set one).
    static void ResetAutomatedStart() noexcept;

    /// The page set-up with the four margins; True when the user confirmed. Without a printer, the error dialog.
    bool ShowPageSetupDialog(ICommonDialogs& pDialogs, HWND pOwner);
    bool ShowPageSetupDialog(HWND pOwner);

    /// The program's folder with a trailing "\".
    const std::wstring& ApplicationPath() const noexcept { return fApplicationPath; }
    /// Limited to 1..32.
    virtual int32_t MaximumThreads() const { return fMaximumThreads; }
    virtual void SetMaximumThreads(int32_t pValue);
    /// Kept only; the options do not apply it.
    virtual TThreadPriority ThreadPriority() const { return fThreadPriority; }
    virtual void SetThreadPriority(TThreadPriority pValue) { fThreadPriority = pValue; }
    /// The printer the program prints on; '' when there is none. A name that is not installed changes nothing.
    virtual std::wstring PrinterName() const;
    virtual void SetPrinterName(std::wstring_view pValue);
    /// The printer's orientation; portrait when it cannot be told.
    virtual TPrinterOrientation PrinterOrientation() const;
    virtual void SetPrinterOrientation(TPrinterOrientation pValue);

    int32_t PrintMarginLeft() const noexcept { return fPrintMarginLeft; }
    void SetPrintMarginLeft(int32_t pValue) noexcept { fPrintMarginLeft = pValue; }
    int32_t PrintMarginRight() const noexcept { return fPrintMarginRight; }
    void SetPrintMarginRight(int32_t pValue) noexcept { fPrintMarginRight = pValue; }
    int32_t PrintMarginTop() const noexcept { return fPrintMarginTop; }
    void SetPrintMarginTop(int32_t pValue) noexcept { fPrintMarginTop = pValue; }
    int32_t PrintMarginBottom() const noexcept { return fPrintMarginBottom; }
    void SetPrintMarginBottom(int32_t pValue) noexcept { fPrintMarginBottom = pValue; }
    bool AlwaysStartAsAdministrator() const noexcept { return fAlwaysStartAsAdministrator; }
    void SetAlwaysStartAsAdministrator(bool pValue) noexcept { fAlwaysStartAsAdministrator = pValue; }
    bool AskForRestartAsAdministrator() const noexcept { return fAskForRestartAsAdministrator; }
    void SetAskForRestartAsAdministrator(bool pValue) noexcept { fAskForRestartAsAdministrator = pValue; }
    TRecentlyUsedPaths* RecentlyUsedFilePaths() const noexcept { return fRecentlyUsedFilePaths.get(); }
    TZubColorList& ChartColor() noexcept { return fChartColors; }
    TColor UniChartColor() const noexcept { return fUniChartColor; }
    void SetUniChartColor(TColor pValue) noexcept { fUniChartColor = pValue; }

    /// The published walk, then the do-not-ask-again answers in their own section.
    void ReadProperties(IOptionsReaderWriter& pReader, std::wstring_view pPrefix) override;
    void WriteProperties(IOptionsReaderWriter& pWriter, std::wstring_view pPrefix) override;

protected:
    void InitializeDefaults() override;
    void FreeOwnedObjects() override;
    bool IsAutomatedStart() const override { return AutomatedStart(); }

    TZubColorList fChartColors;
    TColor fUniChartColor = 0;

private:
    TMessageLevel StoredMessageLevel() const noexcept { return MessageLevel(); }
    void SetStoredMessageLevel(TMessageLevel pValue) noexcept { SetMessageLevel(pValue); }
    TCheckForUpdateOptions* StoredCheckForUpdateOptions() const noexcept { return CheckForUpdateOptions(); }

    bool fAlwaysStartAsAdministrator = false;
    bool fAskForRestartAsAdministrator = true;
    std::unique_ptr<TRecentlyUsedPaths> fRecentlyUsedFilePaths;
    int32_t fMaximumThreads = 8;
    TThreadPriority fThreadPriority = TThreadPriority::tpNormal;
    std::wstring fApplicationPath;
    int32_t fPrintMarginLeft = 1000;
    int32_t fPrintMarginRight = 1000;
    int32_t fPrintMarginTop = 1000;
    int32_t fPrintMarginBottom = 1000;
};

} // namespace zub
