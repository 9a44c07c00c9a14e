// The system's common dialogs for saving a file, printing and choosing a printer, as objects that keep their
// settings between runs.
#pragma once

#include "platform/runtime/Handle.h"

#include <commdlg.h>
#include <optional>
#include <string>
#include <vector>

namespace zub {

struct TFileDialogFilter {
    std::wstring Name;
    std::wstring Mask; ///< "*.txt;*.log"
};

/// The system's dialogs, cut where the dialog objects hand over their settings and take the answer back, so that
/// the objects' own logic can be checked against a fake.
class ICommonDialogs {
public:
    struct TSaveRequest {
        std::wstring Title;
        std::wstring Folder;
        std::wstring FileName;
        std::wstring DefaultExt;
        std::vector<TFileDialogFilter> Filters;
        /// 1-based, within the filters.
        int FilterIndex = 1;
        bool OverwritePrompt = true;
    };
    struct TSaveAnswer {
        std::wstring Path;
        int FilterIndex = 1;
    };

    virtual ~ICommonDialogs() = default;
    /// The shell's save dialog; std::nullopt when the user cancelled. Throws EComError when it cannot be shown.
    virtual std::optional<TSaveAnswer> Save(HWND pOwner, const TSaveRequest& pRequest) = 0;
    /// As PrintDlgExW.
    virtual HRESULT Print(PRINTDLGEXW& pDialog) = 0;
    /// As PageSetupDlgW, with CommDlgExtendedError's answer in pError when it returns false.
    virtual bool PageSetup(PAGESETUPDLGW& pDialog, DWORD& pError) = 0;
};

/// The system's own dialogs.
ICommonDialogs& SystemCommonDialogs();

/// The owner the print dialog is given: pOwner, else the active window, else the desktop; never null.
HWND PrintDialogOwner(HWND pOwner) noexcept;

/// The shell's save dialog (IFileSaveDialog).
class TSaveDialog {
public:
    using TFilter = TFileDialogFilter;
    explicit TSaveDialog(ICommonDialogs& pDialogs = SystemCommonDialogs()) : fDialogs(pDialogs) {}

    void SetTitle(std::wstring pTitle) { fTitle = std::move(pTitle); }
    void SetFileName(std::wstring pName) { fFileName = std::move(pName); }
    const std::wstring& FileName() const noexcept { return fFileName; }
    void SetInitialDir(std::wstring pDir) { fInitialDir = std::move(pDir); }
    void SetDefaultExt(std::wstring pExtension) { fDefaultExt = std::move(pExtension); }
    void SetFilters(std::vector<TFilter> pFilters) { fFilters = std::move(pFilters); }
    /// 1-based index of the chosen filter, as the dialog counts them.
    int FilterIndex() const noexcept { return fFilterIndex; }
    void SetFilterIndex(int pIndex) noexcept { fFilterIndex = pIndex; }
    /// Ask before replacing an existing file.
    void SetOverwritePrompt(bool pPrompt) noexcept { fOverwritePrompt = pPrompt; }

    /// Shows the dialog owned by pOwner; true when the user chose a file (then FileName and FilterIndex hold it).
    bool Execute(HWND pOwner);

private:
    ICommonDialogs& fDialogs;
    std::wstring fTitle;
    std::wstring fFileName;
    std::wstring fInitialDir;
    std::wstring fDefaultExt;
    std::vector<TFilter> fFilters;
    int fFilterIndex = 1;
    bool fOverwritePrompt = true;
};

/// The printer choice the print dialogs share: the device and its settings, kept between runs.
class TPrinterSelection {
public:
    TPrinterSelection() = default;
    TPrinterSelection(const TPrinterSelection&) = delete;
    TPrinterSelection& operator=(const TPrinterSelection&) = delete;
    HGLOBAL* DevMode() noexcept { return fDevMode.Put(); }
    HGLOBAL* DevNames() noexcept { return fDevNames.Put(); }
    HGLOBAL DevModeHandle() const noexcept { return fDevMode.Get(); }
    HGLOBAL DevNamesHandle() const noexcept { return fDevNames.Get(); }
    void Take(HGLOBAL pDevMode, HGLOBAL pDevNames);
    /// The chosen printer's device name; empty for the default printer.
    std::wstring DeviceName() const;
    /// A device context for the chosen printer (the default printer without a choice); owned by the caller.
    TMemoryDcHandle CreateDc() const;

private:
    TGlobalMemory fDevMode;
    TGlobalMemory fDevNames;
};

/// The print dialog (PrintDlgExW): printer, copies, page range and selection.
class TPrintDialog {
public:
    explicit TPrintDialog(TPrinterSelection& pPrinter, ICommonDialogs& pDialogs = SystemCommonDialogs())
        : fPrinter(pPrinter), fDialogs(pDialogs)
    {
    }
    void SetPageRange(int pMin, int pMax) noexcept { fMinPage = pMin, fMaxPage = pMax; }
    /// Offers the choice "Selection" (the selected rows only).
    void SetAllowSelection(bool pAllow) noexcept { fAllowSelection = pAllow; }
    bool PrintSelection() const noexcept { return fPrintSelection; }
    int Copies() const noexcept { return fCopies; }
    int FromPage() const noexcept { return fFromPage; }
    int ToPage() const noexcept { return fToPage; }
    /// True when the user chose to print.
    bool Execute(HWND pOwner);

private:
    TPrinterSelection& fPrinter;
    ICommonDialogs& fDialogs;
    int fMinPage = 1;
    int fMaxPage = 1;
    bool fAllowSelection = false;
    bool fPrintSelection = false;
    int fCopies = 1;
    int fFromPage = 0;
    int fToPage = 0;
};

/// The printer set-up dialog (page set-up with the printer button): paper, orientation and margins.
class TPrinterSetupDialog {
public:
    explicit TPrinterSetupDialog(TPrinterSelection& pPrinter, ICommonDialogs& pDialogs = SystemCommonDialogs())
        : fPrinter(pPrinter), fDialogs(pDialogs)
    {
    }
    /// Margins in hundredths of a millimetre.
    const RECT& Margins() const noexcept { return fMargins; }
    void SetMargins(const RECT& pMargins) noexcept { fMargins = pMargins; }
    bool Execute(HWND pOwner);

private:
    TPrinterSelection& fPrinter;
    ICommonDialogs& fDialogs;
    RECT fMargins{1000, 1000, 1000, 1000};
};

} // namespace zub
