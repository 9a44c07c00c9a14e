// Common dialogs that answer as a user would have, set beforehand, and keep what they were shown.
#pragma once

#include "platform/widgets/Dialogs.h"

#include <cstring>
#include <vector>

namespace zub {

class TFakeCommonDialogs final : public ICommonDialogs {
public:
    // What the next dialog answers.
    std::optional<TSaveAnswer> SaveAnswer;
    /// The printer the print and set-up dialogs choose; empty: the user cancels.
    std::wstring ChosenPrinter;
    DWORD PrintFlags = 0;
    PRINTPAGERANGE PrintRange{};
    DWORD PrintCopies = 1;
    HRESULT PrintResult = S_OK;
    RECT ChosenMargins{};
    DWORD SetupError = 0;

    // What the last dialog was shown.
    TSaveRequest LastSave;
    DWORD LastPrintFlags = 0;
    DWORD LastMinPage = 0;
    DWORD LastMaxPage = 0;
    RECT LastMargins{};
    /// The printer the dialog started on (from the device names it was given).
    std::wstring LastStartPrinter;
    HWND LastPrintOwner = nullptr;
    /// The device names the dialogs replaced; theirs to free, as the system's dialogs free them themselves.
    std::vector<HGLOBAL> Replaced;

    TFakeCommonDialogs() = default;
    TFakeCommonDialogs(const TFakeCommonDialogs&) = delete;
    TFakeCommonDialogs& operator=(const TFakeCommonDialogs&) = delete;
    ~TFakeCommonDialogs() override
    {
        for (HGLOBAL names : Replaced)
            GlobalFree(names);
    }

    std::optional<TSaveAnswer> Save(HWND, const TSaveRequest& pRequest) override
    {
        LastSave = pRequest;
        return SaveAnswer;
    }
    HRESULT Print(PRINTDLGEXW& pDialog) override
    {
        LastPrintOwner = pDialog.hwndOwner;
        LastPrintFlags = pDialog.Flags;
        LastMinPage = pDialog.nMinPage;
        LastMaxPage = pDialog.nMaxPage;
        LastStartPrinter = DeviceOf(pDialog.hDevNames);
        if (FAILED(PrintResult))
            return PrintResult;
        if (ChosenPrinter.empty()) {
            pDialog.dwResultAction = PD_RESULT_CANCEL;
            return S_OK;
        }
        Choose(pDialog.hDevNames);
        pDialog.dwResultAction = PD_RESULT_PRINT;
        pDialog.Flags |= PrintFlags;
        pDialog.nCopies = PrintCopies;
        if (PrintFlags & PD_PAGENUMS) {
            pDialog.nPageRanges = 1;
            pDialog.lpPageRanges[0] = PrintRange;
        }
        return S_OK;
    }
    bool PageSetup(PAGESETUPDLGW& pDialog, DWORD& pError) override
    {
        LastMargins = pDialog.rtMargin;
        LastStartPrinter = DeviceOf(pDialog.hDevNames);
        pError = SetupError;
        if (ChosenPrinter.empty() || SetupError != 0)
            return false;
        Choose(pDialog.hDevNames);
        pDialog.rtMargin = ChosenMargins;
        return true;
    }

private:
    static std::wstring DeviceOf(HGLOBAL pNames)
    {
        if (!pNames)
            return {};
        const auto* names = static_cast<const DEVNAMES*>(GlobalLock(pNames));
        std::wstring device = reinterpret_cast<const wchar_t*>(names) + names->wDeviceOffset;
        GlobalUnlock(pNames);
        return device;
    }
    /// Replaces the device names with the chosen printer's, as the dialogs do.
    void Choose(HGLOBAL& pNames)
    {
        if (pNames)
            Replaced.push_back(pNames);
        const size_t chars = ChosenPrinter.size() + 1;
        pNames = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVNAMES) + chars * sizeof(wchar_t) + 4);
        auto* names = static_cast<DEVNAMES*>(GlobalLock(pNames));
        names->wDeviceOffset = sizeof(DEVNAMES) / sizeof(wchar_t);
        names->wDriverOffset = names->wOutputOffset = static_cast<WORD>(names->wDeviceOffset + chars);
        std::memcpy(reinterpret_cast<wchar_t*>(names) + names->wDeviceOffset, ChosenPrinter.c_str(),
                    chars * sizeof(wchar_t));
        GlobalUnlock(pNames);
    }
};

} // namespace zub
