/*
 * Holds the choice of printer, title, orientation and device mode, and applies it when a document
 * begins. BeginDoc opens a canvas for PrinterName, sets its context up and then starts the
 * document; EndDoc or Abort drops the canvas. While a document prints, the setters for the
 * printer, the device mode and a different orientation throw, since the open context would not
 * follow them. Printer() hands out the installed object or one made on first use over the system's
 * printers.
 */
#include "ui/Printer.h"

#include "platform/runtime/Exception.h"

#include <winspool.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

namespace zub {

namespace {

constexpr std::wstring_view cOrientationWhilePrinting = L"Cannot change the orientation while printing.";
constexpr std::wstring_view cPrinterWhilePrinting = L"Cannot change the printer while printing.";
constexpr std::wstring_view cNoSuchPrinter = L"Printer index out of range.";
constexpr std::wstring_view cModeWhilePrinting = L"Cannot change the printer settings while printing.";
constexpr std::wstring_view cNotADeviceMode = L"The printer settings are damaged.";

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
    // Closes the spooler handle on each of the returns below. They leave the context as it was and
    // report nothing.
    TSpoolerPrinter printer;
    if (!OpenPrinterW(const_cast<wchar_t*>(pPrinter.c_str()), &printer.fHandle, nullptr))
        return;
    // Without buffers and with mode 0 the call returns the bytes needed, which include the
    // driver's private data behind the DEVMODEW.
    const LONG size =
        DocumentPropertiesW(nullptr, printer.fHandle, const_cast<wchar_t*>(pPrinter.c_str()), nullptr, nullptr, 0);
    if (size <= 0)
        return;
    std::vector<BYTE> buffer(static_cast<size_t>(size));
    auto* mode = reinterpret_cast<DEVMODEW*>(buffer.data());
    if (DocumentPropertiesW(nullptr, printer.fHandle, const_cast<wchar_t*>(pPrinter.c_str()), mode, nullptr,
                            DM_OUT_BUFFER) != IDOK)
        return;
    // The driver regards only members whose bit is set in dmFields.
    mode->dmFields |= DM_ORIENTATION;
    mode->dmOrientation = pOrientation == TPrinterOrientation::poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    ResetDCW(pDc, mode);
}

/// The device name a device mode names (at most 32 characters, not always terminated).
std::wstring_view ModeDeviceName(const DEVMODEW& pMode) noexcept
{
    const std::wstring_view name(pMode.dmDeviceName, std::size(pMode.dmDeviceName));
    // Without a terminator find gives npos, and substr then keeps the whole field. The view points
    // into pMode and must not outlive it.
    return name.substr(0, name.find(L'\0'));
}

/// Whether pMode was made for pPrinter, whose name the mode holds cut to its field.
bool ModeIsFor(const DEVMODEW& pMode, std::wstring_view pPrinter) noexcept
{
    // The field holds 31 characters and the terminator, so a printer name of 40 characters is
    // compared by its first 31.
    return ModeDeviceName(pMode) == pPrinter.substr(0, std::size(pMode.dmDeviceName) - 1);
}

TPrinter* gInstalled = nullptr;

} // namespace

TPrinter::TPrinter(IPrinterDcSource& pSource) : fSource(pSource) {}

TPrinter::~TPrinter()
{
    // A document still open is aborted, not finished.
    Abort();
}

std::vector<std::wstring> TPrinter::Printers() const
{
    return fSource.Printers();
}

int TPrinter::PrinterIndex() const
{
    const std::wstring name = PrinterName();
    if (name.empty())
        return -1;
    const std::vector<std::wstring> printers = Printers();
    const auto found = std::ranges::find(printers, name);
    // A default printer that the list leaves out still prints.
    return found == printers.end() ? 0 : static_cast<int>(found - printers.begin());
}

void TPrinter::SetPrinterIndex(int pIndex)
{
    if (Printing())
        throw EPrinterError(std::wstring(cPrinterWhilePrinting));
    if (pIndex < 0) {
        // The device mode belongs to the printer it was chosen for. It is kept when the default
        // printer was in use already.
        if (!fChosen.empty())
            fDeviceMode.clear();
        fChosen.clear();
        return;
    }
    const std::vector<std::wstring> printers = Printers();
    if (pIndex >= static_cast<int>(printers.size()))
        throw EPrinterError(std::wstring(cNoSuchPrinter));
    // Choosing the default printer by its index also clears the mode if nothing was chosen before,
    // since fChosen was empty and now differs.
    if (printers[static_cast<size_t>(pIndex)] != fChosen)
        fDeviceMode.clear();
    fChosen = printers[static_cast<size_t>(pIndex)];
}

void TPrinter::SetDeviceMode(std::vector<std::byte> pMode)
{
    if (Printing())
        throw EPrinterError(std::wstring(cModeWhilePrinting));
    if (!pMode.empty()) {
        DEVMODEW mode{};
        // The bytes up to and including dmFields are the least needed to read the sizes and flags
        // checked below.
        const size_t head = offsetof(DEVMODEW, dmFields) + sizeof(mode.dmFields);
        if (pMode.size() < head)
            throw EPrinterError(std::wstring(cNotADeviceMode));
        // Copied into a local DEVMODEW because the buffer may be shorter than the structure known
        // here; the rest stays zero.
        std::memcpy(&mode, pMode.data(), std::min(pMode.size(), sizeof(mode)));
        // Both parts must lie within the buffer: a dmSize of 220 with 1000 driver bytes needs at
        // least 1220.
        if (mode.dmSize < head || size_t{mode.dmSize} + mode.dmDriverExtra > pMode.size())
            throw EPrinterError(std::wstring(cNotADeviceMode));
        // The orientation counts only if it is flagged and lies within the mode's own size;
        // otherwise the current one stays.
        if ((mode.dmFields & DM_ORIENTATION) && mode.dmSize >= offsetof(DEVMODEW, dmOrientation) + sizeof(short))
            fOrientation = mode.dmOrientation == DMORIENT_LANDSCAPE ? TPrinterOrientation::poLandscape
                                                                    : TPrinterOrientation::poPortrait;
    }
    // Stored after all checks, so a refused mode leaves the previous one and the orientation
    // untouched.
    fDeviceMode = std::move(pMode);
}

std::wstring TPrinter::PrinterName() const
{
    // The list is asked again each time. If the chosen printer is gone the default one steps in,
    // but fChosen is kept and holds again once the printer is back.
    if (!fChosen.empty()) {
        const std::vector<std::wstring> printers = Printers();
        if (std::ranges::find(printers, fChosen) != printers.end())
            return fChosen;
    }
    return fSource.DefaultPrinter();
}

void TPrinter::SetOrientation(TPrinterOrientation pOrientation)
{
    // Tested before Printing(), so setting the same orientation is allowed during a document.
    if (pOrientation == fOrientation)
        return;
    if (Printing())
        throw EPrinterError(std::wstring(cOrientationWhilePrinting));
    fOrientation = pOrientation;
}

void TPrinter::BeginDoc()
{
    // The canvas stays local until its document has started; if a step throws, fCanvas is
    // unchanged.
    auto canvas = std::make_unique<TPrinterCanvas>(fSource, PrinterName());
    // The dialog's settings hold for the printer they were chosen for, with the orientation set since.
    std::vector<std::byte> chosen = fDeviceMode;
    auto* mode = reinterpret_cast<DEVMODEW*>(chosen.data());
    // A mode made for another printer, for instance after the default one changed, is passed over
    // and only the orientation is applied.
    if (!chosen.empty() && ModeIsFor(*mode, canvas->Printer())) {
        mode->dmFields |= DM_ORIENTATION;
        mode->dmOrientation = fOrientation == TPrinterOrientation::poLandscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
        // If the source refuses the mode, the printer's own settings are used with at least the
        // orientation chosen.
        if (!fSource.ResetDc(canvas->Handle(), *mode))
            ApplyOrientation(canvas->Handle(), canvas->Printer(), fOrientation);
    } else {
        ApplyOrientation(canvas->Handle(), canvas->Printer(), fOrientation);
    }
    // The context is set up before this call because ResetDC does not work between the start and
    // the end of a page.
    canvas->BeginDoc(fTitle);
    fCanvas = std::move(canvas);
}

void TPrinter::EndDoc()
{
    if (!fCanvas)
        return;
    // If this throws, the canvas is kept, and Abort or the destructor can still clear it away.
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
    // The caller keeps the returned pointer and passes it back to restore the earlier state.
    return std::exchange(gInstalled, pPrinter);
}

} // namespace zub
