#include "ui/Printer.h"

#include "platform/runtime/Exception.h"

#include <winspool.h>

#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cOrientationWhilePrinting = L"Cannot change the orientation while printing.";

/// Closes a printer handle of the print spooler.
struct TSpoolerPrinter {
    ~TSpoolerPrinter()
    {
        if (fHandle)
            ClosePrinter(fHandle);
    }
    HANDLE fHandle = nullptr;
};

/// Switches the device context of pPrinter to the orientation through the printer's own device mode. A printer
/// the spooler does not know (a test's stand-in) keeps its context as it is.
void ApplyOrientation(HDC pDc, const std::wstring& pPrinter, TPrinterOrientation pOrientation)
{
    TSpoolerPrinter printer;
    if (!OpenPrinterW(const_cast<wchar_t*>(pPrinter.c_str()), &printer.fHandle, nullptr))
        return;
    const LONG size =
        DocumentPropertiesW(nullptr, printer.fHandle, const_cast<wchar_t*>(pPrinter.c_str()), nullptr, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, printer.fHandle, const_cast<wchar_t*>(pPrinter.c_str()), mode, nullptr,
                            DM_OUT_BUFFER) != IDOK)
        return;
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = pOrientation == TPrinterOrientation::poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    ResetDCW(pDc, mode);
}

TPrinter* gInstalled = nullptr;

} // namespace

TPrinter::TPrinter(IPrinterDcSource& pSource) : fSource(pSource) {}

TPrinter::~TPrinter()
{
    Abort();
}

int TPrinter::PrinterIndex() const
{
    return fSource.DefaultPrinter().empty() ? -1 : 0;
}

void TPrinter::SetOrientation(TPrinterOrientation pOrientation)
{
    if (pOrientation == fOrientation)
        return;
    if (Printing())
        throw EPrinterError(std::wstring(cOrientationWhilePrinting));
    fOrientation = pOrientation;
}

void TPrinter::BeginDoc()
{
    auto canvas = std::make_unique<TPrinterCanvas>(fSource);
    ApplyOrientation(canvas->Handle(), canvas->Printer(), fOrientation);
    canvas->BeginDoc(fTitle);
    fCanvas = std::move(canvas);
}

void TPrinter::EndDoc()
{
    if (!fCanvas)
        return;
    fCanvas->EndDoc();
    fCanvas.reset();
}

void TPrinter::Abort() noexcept
{
    if (fCanvas)
        fCanvas->Abort();
    fCanvas.reset();
}

TPrinter& Printer()
{
    if (gInstalled)
        return *gInstalled;
    static TPrinter system(SystemPrinterDcSource());
    return system;
}

TPrinter* InstallPrinter(TPrinter* pPrinter) noexcept
{
    return std::exchange(gInstalled, pPrinter);
}

} // namespace zub
