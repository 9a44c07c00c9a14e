// Draws pages on a printer: opens its device context, runs the document and page flow, and draws text, lines and
// rectangles through the context.
#pragma once

#include "platform/widgets/Font.h"

#include <string>
#include <vector>

namespace zub {

/// The printer calls the canvas makes, cut close to the system so that a test can stand in for a printer.
/// Drawing goes straight to the device context the source hands out.
class IPrinterDcSource {
public:
    virtual ~IPrinterDcSource() = default;
    /// The default printer's name; empty when there is none.
    virtual std::wstring DefaultPrinter() = 0;
    /// The names of the printers that can be chosen; a source that knows no others has the default one alone.
    virtual std::vector<std::wstring> Printers()
    {
        std::wstring printer = DefaultPrinter();
        return printer.empty() ? std::vector<std::wstring>{} : std::vector<std::wstring>{std::move(printer)};
    }
    /// A device context for pPrinter, or null. The source deletes it again in DeleteDc.
    virtual HDC CreateDc(const std::wstring& pPrinter) = 0;
    virtual void DeleteDc(HDC pDc) noexcept = 0;
    /// Hands pMode (paper, orientation, copies, duplex) to pDc before its document starts; false when refused.
    virtual bool ResetDc(HDC pDc, const DEVMODEW& pMode) { return ResetDCW(pDc, &pMode) != nullptr; }
    /// The system's answers: a job number above zero, or a page call above zero, on success.
    virtual int StartDoc(HDC pDc, const std::wstring& pTitle) = 0;
    virtual int StartPage(HDC pDc) = 0;
    virtual int EndPage(HDC pDc) = 0;
    virtual int EndDoc(HDC pDc) = 0;
    virtual int AbortDoc(HDC pDc) noexcept = 0;
    virtual int DeviceCaps(HDC pDc, int pIndex) = 0;
};

/// The system's printers (winspool and GDI).
IPrinterDcSource& SystemPrinterDcSource();

/// One printer's device context and the document printing on it. Main thread only; not copyable.
/// Page coordinates are device pixels; PixelsPerInch converts from inches and points.
class TPrinterCanvas {
public:
    /// Opens pPrinter, or the default printer when pPrinter is empty; throws EPrinterError when it can't.
    explicit TPrinterCanvas(IPrinterDcSource& pSource, std::wstring pPrinter = {});
    /// Aborts a document still printing.
    ~TPrinterCanvas();
    TPrinterCanvas(const TPrinterCanvas&) = delete;
    TPrinterCanvas& operator=(const TPrinterCanvas&) = delete;

    const std::wstring& Printer() const noexcept { return fPrinter; }
    HDC Handle() const noexcept { return fDc; }

    /// Starts a document titled pTitle on its first page.
    void BeginDoc(const std::wstring& pTitle);
    /// Ends the current page and starts the next.
    void NewPage();
    /// Ends the last page and the document.
    void EndDoc();
    /// Throws the document away; nothing when none is printing.
    void Abort() noexcept;
    bool Printing() const noexcept { return fPrinting; }
    /// The page being drawn, from 1; 0 outside a document.
    int PageNumber() const noexcept { return fPageNumber; }

    int PageWidth() const;
    int PageHeight() const;
    int PixelsPerInchX() const;
    int PixelsPerInchY() const;

    /// Selects pFont, and its colour for text; the canvas keeps the font object alive.
    void SetFont(const TFont& pFont);
    const TFont& Font() const noexcept { return fFont; }
    /// Writes pText with its top left corner at (pX, pY).
    void WriteText(int pX, int pY, std::wstring_view pText);
    SIZE TextExtent(std::wstring_view pText) const;
    void MoveTo(int pX, int pY);
    void LineTo(int pX, int pY);
    /// Draws the outline of pRect with the current pen; the inside stays as it is.
    void FrameRect(const RECT& pRect);

private:
    void RequirePrinting() const;

    IPrinterDcSource& fSource;
    std::wstring fPrinter;
    HDC fDc = nullptr;
    HGDIOBJ fOriginalFont = nullptr;
    TFont fFont;
    bool fPrinting = false;
    int fPageNumber = 0;
};

} // namespace zub
