// The program's one printer: the printer chosen among the system's (its default one unless another was chosen),
// its job title and page orientation, and the document printing on it.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/widgets/PrinterCanvas.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zub {

enum class TPrinterOrientation : uint8_t { poPortrait, poLandscape };
ZUB_ENUM_INFO(TPrinterOrientation, poPortrait, poLandscape)

/// Main thread only. Failures raise EPrinterError (no printer, a refused call) or EOSError.
class TPrinter {
public:
    explicit TPrinter(IPrinterDcSource& pSource);
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    /// The printers that can be chosen, in the system's order.
    std::vector<std::wstring> Printers() const;
    /// The chosen printer's place in Printers(): the default printer's unless another was chosen; -1 when there is
    /// none (or the chosen one is gone and the system has no default).
    int PrinterIndex() const;
    /// -1 goes back to the default printer. EPrinterError for an index outside Printers() and while printing.
    void SetPrinterIndex(int pIndex);
    /// The printer the next document goes to; '' when there is none.
    std::wstring PrinterName() const;
    /// The name the next document gets in the print queue.
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pTitle) { fTitle = std::move(pTitle); }
    TPrinterOrientation Orientation() const noexcept { return fOrientation; }
    /// EPrinterError while a document is printing.
    void SetOrientation(TPrinterOrientation pOrientation);

    /// The device mode (a DEVMODEW with its driver's bytes) chosen for the chosen printer in the print dialog; its
    /// orientation becomes Orientation. Empty clears it; choosing another printer does too. EPrinterError while
    /// printing.
    void SetDeviceMode(std::vector<std::byte> pMode);
    const std::vector<std::byte>& DeviceMode() const noexcept { return fDeviceMode; }

    /// Opens the chosen printer with the chosen device mode (the printer's own without one) in the chosen
    /// orientation and starts a document titled Title.
    void BeginDoc();
    void EndDoc();
    void Abort() noexcept;
    bool Printing() const noexcept { return fCanvas && fCanvas->Printing(); }
    /// The canvas of the document printing; nullptr when none is.
    TPrinterCanvas* Canvas() const noexcept { return Printing() ? fCanvas.get() : nullptr; }

private:
    IPrinterDcSource& fSource;
    /// '' for the system's default printer.
    std::wstring fChosen;
    std::wstring fTitle;
    TPrinterOrientation fOrientation = TPrinterOrientation::poPortrait;
    /// Empty, or a whole DEVMODEW naming fChosen (or the default printer when fChosen is empty).
    std::vector<std::byte> fDeviceMode;
    std::unique_ptr<TPrinterCanvas> fCanvas;
};

/// The process-wide printer, over the system's printers unless InstallPrinter installed another.
TPrinter& Printer();
/// Installs pPrinter (not owned; it must outlive its installation) and returns the one installed before (nullptr for
/// the system's); nullptr restores the system's. Meant for tests.
TPrinter* InstallPrinter(TPrinter* pPrinter) noexcept;

} // namespace zub
