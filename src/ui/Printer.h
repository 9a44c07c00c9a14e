// The program's one printer: the system's default printer, its job title and page orientation, and the document
// printing on it.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/widgets/PrinterCanvas.h"

#include <cstdint>
#include <memory>
#include <string>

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

    /// 0 while the system has a default printer, -1 when it has none.
    int PrinterIndex() const;
    /// The name the next document gets in the print queue.
    const std::wstring& Title() const noexcept { return fTitle; }
    void SetTitle(std::wstring pTitle) { fTitle = std::move(pTitle); }
    TPrinterOrientation Orientation() const noexcept { return fOrientation; }
    /// EPrinterError while a document is printing.
    void SetOrientation(TPrinterOrientation pOrientation);

    /// Opens the default printer in the chosen orientation and starts a document titled Title.
    void BeginDoc();
    void EndDoc();
    void Abort() noexcept;
    bool Printing() const noexcept { return fCanvas && fCanvas->Printing(); }
    /// The canvas of the document printing; nullptr when none is.
    TPrinterCanvas* Canvas() const noexcept { return Printing() ? fCanvas.get() : nullptr; }

private:
    IPrinterDcSource& fSource;
    std::wstring fTitle;
    TPrinterOrientation fOrientation = TPrinterOrientation::poPortrait;
    std::unique_ptr<TPrinterCanvas> fCanvas;
};

/// The process-wide printer, over the system's printers unless InstallPrinter installed another.
TPrinter& Printer();
/// Installs pPrinter (not owned; it must outlive its installation) and returns the one installed before (nullptr for
/// the system's); nullptr restores the system's. Meant for tests.
TPrinter* InstallPrinter(TPrinter* pPrinter) noexcept;

} // namespace zub
