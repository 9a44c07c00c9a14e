#include "platform/widgets/Dialogs.h"

#include "platform/runtime/ComPtr.h"
#include "platform/runtime/Exception.h"
#include "platform/widgets/Texts.h"

#include <algorithm>
#include <commdlg.h>
#include <shobjidl.h>
#include <winspool.h>

namespace zub {

namespace {

class TSystemCommonDialogs final : public ICommonDialogs {
public:
    std::optional<TSaveAnswer> Save(HWND pOwner, const TSaveRequest& pRequest) override
    {
        TComPtr<IFileSaveDialog> dialog;
        EComError::Check(
            CoCreateInstance(CLSID_FileSaveDialog, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(dialog.Put())),
            L"Creating the save dialog");
        FILEOPENDIALOGOPTIONS options = 0;
        dialog->GetOptions(&options);
        options |= FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOREADONLYRETURN;
        if (pRequest.OverwritePrompt)
            options |= FOS_OVERWRITEPROMPT;
        else
            options &= ~FOS_OVERWRITEPROMPT;
        dialog->SetOptions(options);
        if (!pRequest.Title.empty())
            dialog->SetTitle(pRequest.Title.c_str());
        std::vector<COMDLG_FILTERSPEC> specs;
        for (const TFileDialogFilter& filter : pRequest.Filters)
            specs.push_back({filter.Name.c_str(), filter.Mask.c_str()});
        if (!specs.empty()) {
            dialog->SetFileTypes(static_cast<UINT>(specs.size()), specs.data());
            dialog->SetFileTypeIndex(static_cast<UINT>(pRequest.FilterIndex));
        }
        if (!pRequest.DefaultExt.empty())
            dialog->SetDefaultExtension(pRequest.DefaultExt.c_str());
        if (!pRequest.FileName.empty())
            dialog->SetFileName(pRequest.FileName.c_str());
        if (!pRequest.Folder.empty()) {
            TComPtr<IShellItem> folder;
            if (SUCCEEDED(SHCreateItemFromParsingName(pRequest.Folder.c_str(), nullptr, IID_PPV_ARGS(folder.Put()))))
                dialog->SetFolder(folder.Get());
        }
        const HRESULT shown = dialog->Show(pOwner);
        if (shown == HRESULT_FROM_WIN32(ERROR_CANCELLED))
            return std::nullopt;
        EComError::Check(shown, L"Showing the save dialog");
        TComPtr<IShellItem> result;
        EComError::Check(dialog->GetResult(result.Put()), L"Reading the save dialog's choice");
        wchar_t* path = nullptr;
        EComError::Check(result->GetDisplayName(SIGDN_FILESYSPATH, &path), L"Reading the save dialog's choice");
        TCoTaskMemory owner(path);
        TSaveAnswer answer{path, pRequest.FilterIndex};
        UINT index = 1;
        if (SUCCEEDED(dialog->GetFileTypeIndex(&index)))
            answer.FilterIndex = static_cast<int>(index);
        return answer;
    }
    HRESULT Print(PRINTDLGEXW& pDialog) override { return PrintDlgExW(&pDialog); }
    bool PageSetup(PAGESETUPDLGW& pDialog, DWORD& pError) override
    {
        const bool chosen = PageSetupDlgW(&pDialog) != FALSE;
        pError = chosen ? 0 : CommDlgExtendedError();
        return chosen;
    }
};

} // namespace

HWND PrintDialogOwner(HWND pOwner) noexcept
{
    // The print dialog refuses to run without an owner window (E_INVALIDARG), where the other dialogs take none.
    if (pOwner)
        return pOwner;
    if (const HWND active = GetActiveWindow())
        return active;
    return GetDesktopWindow();
}

ICommonDialogs& SystemCommonDialogs()
{
    static TSystemCommonDialogs dialogs;
    return dialogs;
}

bool TSaveDialog::Execute(HWND pOwner)
{
    ICommonDialogs::TSaveRequest request{fTitle, fInitialDir, fFileName, fDefaultExt, fFilters, 1, fOverwritePrompt};
    if (!fFilters.empty())
        request.FilterIndex = std::clamp(fFilterIndex, 1, static_cast<int>(fFilters.size()));
    // A file name with a folder opens in that folder, unless an initial folder was given.
    if (const size_t slash = request.FileName.find_last_of(L'\\'); slash != std::wstring::npos) {
        if (request.Folder.empty())
            request.Folder = request.FileName.substr(0, slash);
        request.FileName = request.FileName.substr(slash + 1);
    }
    const std::optional<ICommonDialogs::TSaveAnswer> answer = fDialogs.Save(pOwner, request);
    if (!answer)
        return false;
    fFileName = answer->Path;
    fFilterIndex = answer->FilterIndex;
    return true;
}

void TPrinterSelection::Take(HGLOBAL pDevMode, HGLOBAL pDevNames)
{
    // The dialogs reallocate or free the blocks they were given themselves: a handle they replaced is no longer
    // ours to free.
    if (pDevMode != fDevMode.Get()) {
        (void)fDevMode.Release();
        fDevMode.Reset(pDevMode);
    }
    if (pDevNames != fDevNames.Get()) {
        (void)fDevNames.Release();
        fDevNames.Reset(pDevNames);
    }
}

std::wstring TPrinterSelection::DeviceName() const
{
    if (!fDevNames)
        return {};
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(fDevNames.Get()));
    if (!names)
        return {};
    std::wstring device = reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset;
    GlobalUnlock(fDevNames.Get());
    return device;
}

TMemoryDcHandle TPrinterSelection::CreateDc() const
{
    std::wstring device = DeviceName();
    if (device.empty()) {
        DWORD size = 0;
        GetDefaultPrinterW(nullptr, &size);
        device.resize(size);
        if (!size || !GetDefaultPrinterW(device.data(), &size))
            throw EPrinterError(std::wstring(widgets_text::cNoDefaultPrinter));
        device.resize(size - 1);
    }
    const DEVMODEW* mode = fDevMode ? static_cast<const DEVMODEW*>(GlobalLock(fDevMode.Get())) : nullptr;
    TMemoryDcHandle dc(CreateDCW(L"WINSPOOL", device.c_str(), nullptr, mode));
    if (mode)
        GlobalUnlock(fDevMode.Get());
    if (!dc)
        throw EPrinterError(std::wstring(widgets_text::cPrinterNotValid));
    return dc;
}

bool TPrintDialog::Execute(HWND pOwner)
{
    PRINTPAGERANGE range{static_cast<DWORD>(fMinPage), static_cast<DWORD>(fMaxPage)};
    PRINTDLGEXW dialog{sizeof(dialog)};
    dialog.hwndOwner = PrintDialogOwner(pOwner);
    dialog.hDevMode = fPrinter.DevModeHandle();
    dialog.hDevNames = fPrinter.DevNamesHandle();
    dialog.Flags =
        PD_NOCURRENTPAGE | (fAllowSelection ? 0 : PD_NOSELECTION) | (fMaxPage > fMinPage ? 0 : PD_NOPAGENUMS);
    dialog.nPageRanges = 0;
    dialog.nMaxPageRanges = 1;
    dialog.lpPageRanges = &range;
    dialog.nMinPage = static_cast<DWORD>(fMinPage);
    dialog.nMaxPage = static_cast<DWORD>(fMaxPage);
    dialog.nCopies = 1;
    dialog.nStartPage = START_PAGE_GENERAL;
    EComError::Check(fDialogs.Print(dialog), L"Showing the print dialog");
    fPrinter.Take(dialog.hDevMode, dialog.hDevNames);
    if (dialog.dwResultAction != PD_RESULT_PRINT)
        return false;
    fPrintSelection = (dialog.Flags & PD_SELECTION) != 0;
    fCopies = static_cast<int>(dialog.nCopies);
    fFromPage = (dialog.Flags & PD_PAGENUMS) && dialog.nPageRanges > 0 ? static_cast<int>(range.nFromPage) : 0;
    fToPage = (dialog.Flags & PD_PAGENUMS) && dialog.nPageRanges > 0 ? static_cast<int>(range.nToPage) : 0;
    return true;
}

bool TPrinterSetupDialog::Execute(HWND pOwner)
{
    PAGESETUPDLGW dialog{sizeof(dialog)};
    dialog.hwndOwner = pOwner;
    dialog.hDevMode = fPrinter.DevModeHandle();
    dialog.hDevNames = fPrinter.DevNamesHandle();
    dialog.Flags = PSD_MARGINS | PSD_INHUNDREDTHSOFMILLIMETERS;
    dialog.rtMargin = fMargins;
    DWORD error = 0;
    const bool chosen = fDialogs.PageSetup(dialog, error);
    fPrinter.Take(dialog.hDevMode, dialog.hDevNames);
    if (chosen)
        fMargins = dialog.rtMargin;
    else if (error != 0)
        throw EPrinterError(std::wstring(widgets_text::cPageSetupFailed) + std::to_wstring(error) + L")");
    return chosen;
}

} // namespace zub
