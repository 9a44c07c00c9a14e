// A printer that draws into a memory device context and records the document and page calls made on it.
#pragma once

#include "platform/runtime/Handle.h"
#include "platform/widgets/PrinterCanvas.h"

#include <set>
#include <string>
#include <vector>

namespace zub {

/// An A4 page at 600 dots per inch; the device context answers the rest.
inline int A4DeviceCaps(HDC pDc, int pIndex)
{
    switch (pIndex) {
    case HORZRES:
        return 4960;
    case VERTRES:
        return 7016;
    case LOGPIXELSX:
    case LOGPIXELSY:
        return 600;
    default:
        return GetDeviceCaps(pDc, pIndex);
    }
}

class TFakePrinterDcSource final : public IPrinterDcSource {
public:
    std::wstring DefaultPrinter() override { return fDefault; }
    std::vector<std::wstring> Printers() override { return {fPrinters.begin(), fPrinters.end()}; }
    HDC CreateDc(const std::wstring& pPrinter) override
    {
        if (!fPrinters.contains(pPrinter))
            return nullptr;
        fOpen.Reset(CreateCompatibleDC(nullptr));
        return fOpen.Get();
    }
    void DeleteDc(HDC pDc) noexcept override
    {
        if (pDc == fOpen.Get()) {
            fCalls.emplace_back(L"DeleteDc");
            fOpen.Reset();
        }
    }
    int StartDoc(HDC, const std::wstring& pTitle) override { return Record(L"StartDoc " + pTitle); }
    int StartPage(HDC) override { return Record(L"StartPage"); }
    int EndPage(HDC) override { return Record(L"EndPage"); }
    int EndDoc(HDC) override { return Record(L"EndDoc"); }
    int AbortDoc(HDC) noexcept override
    {
        fCalls.emplace_back(L"AbortDoc");
        return 1;
    }
    int DeviceCaps(HDC pDc, int pIndex) override { return A4DeviceCaps(pDc, pIndex); }
    bool ResetDc(HDC, const DEVMODEW& pMode) override
    {
        fModes.push_back(pMode);
        return true;
    }

    std::wstring fDefault = L"Office";
    std::set<std::wstring> fPrinters{L"Office", L"Archive"};
    /// A call whose first word is this answers failure.
    std::wstring fFailing;
    std::vector<std::wstring> fCalls;
    /// The device modes handed to the device context, in order.
    std::vector<DEVMODEW> fModes;

private:
    int Record(std::wstring pCall)
    {
        const bool fails = !fFailing.empty() && pCall.starts_with(fFailing);
        fCalls.push_back(std::move(pCall));
        return fails ? 0 : 1;
    }

    TMemoryDcHandle fOpen;
};

} // namespace zub
