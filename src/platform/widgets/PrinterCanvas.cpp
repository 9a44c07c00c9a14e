/*
 * Prints through a Windows device context that a printer source opens and the canvas owns until it
 * is destroyed. Document and page calls go through the source, while text, lines and fonts go to
 * the context by GDI. BeginDoc opens the document and its first page, NewPage moves on, and EndDoc
 * or Abort closes it. A flag records whether a document is open: WriteText, LineTo and FrameRect
 * throw without one, while measuring and choosing a font work at any time. When a page or document
 * call fails after the document has started, the document is aborted before EPrinterError leaves.
 */
#include "platform/widgets/PrinterCanvas.h"

#include "platform/runtime/Exception.h"

#include <winspool.h>

namespace zub {

namespace {

constexpr std::wstring_view cNoDefaultPrinter = L"There is no default printer. Install a printer and try again.";
constexpr std::wstring_view cCannotOpen = L"The printer \"{}\" cannot be opened.";
constexpr std::wstring_view cNotPrinting = L"Printing is not in progress.";
constexpr std::wstring_view cAlreadyPrinting = L"Printing is already in progress.";
// Filled in order with the printer's name, the action that failed and the Windows error code.
constexpr std::wstring_view cCallFailed = L"The printer \"{}\" refused to {} (error {}).";

// Puts the values into the "{}" marks from left to right in a single pass. Inserted text is not
// scanned again, so a printer name that itself holds "{}" stays as it is. Marks left over when the
// values run out are copied literally.
std::wstring Fill(std::wstring_view pText, std::initializer_list<std::wstring_view> pValues)
{
    std::wstring result;
    auto value = pValues.begin();
    for (size_t at = 0; at < pText.size(); ++at) {
        if (pText.substr(at, 2) == L"{}" && value != pValues.end()) {
            result += *value++;
            ++at;
        } else {
            result += pText[at];
        }
    }
    return result;
}

class TSystemPrinterDcSource final : public IPrinterDcSource {
public:
    std::wstring DefaultPrinter() override
    {
        DWORD size = 0;
        // The call without a buffer is expected to fail and report the size it needs; any other
        // outcome counts as having no default printer.
        if (GetDefaultPrinterW(nullptr, &size) || GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            return {};
        std::wstring name(size, L'\0');
        if (!GetDefaultPrinterW(name.data(), &size))
            return {};
        // The size counts the terminating null: "Office" reports 7, and the name is cut to 6
        // characters.
        name.resize(size > 0 ? size - 1 : 0);
        return name;
    }
    std::vector<std::wstring> Printers() override
    {
        std::vector<std::wstring> names;
        DWORD needed = 0, count = 0;
        // Installed printers together with the user's connections to network printers.
        constexpr DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
        std::vector<BYTE> buffer;
        // A printer added between asking for the size and reading the list makes the list larger than asked for.
        for (int attempt = 0;; ++attempt) {
            const DWORD size = static_cast<DWORD>(buffer.size());
            if (EnumPrintersW(flags, nullptr, 4, buffer.empty() ? nullptr : buffer.data(), size, &needed, &count))
                break;
            // Gives up when the error is not about size, when a bigger buffer would not help, or
            // at the fourth call. If the first call asks for 400 bytes and the second for 520, the
            // third reads with 520.
            if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed <= size || attempt == 3)
                return names;
            buffer.resize(needed);
        }
        // The records and the names they point to both lie in the buffer, so the names are copied
        // out before it goes.
        const auto* printers = reinterpret_cast<const PRINTER_INFO_4W*>(buffer.data());
        for (DWORD i = 0; i < count; ++i)
            if (printers[i].pPrinterName)
                names.emplace_back(printers[i].pPrinterName);
        return names;
    }
    HDC CreateDc(const std::wstring& pPrinter) override
    {
        return CreateDCW(L"WINSPOOL", pPrinter.c_str(), nullptr, nullptr);
    }
    void DeleteDc(HDC pDc) noexcept override { ::DeleteDC(pDc); }
    int StartDoc(HDC pDc, const std::wstring& pTitle) override
    {
        // The other members become zero, so the output goes to the printer itself and not to a
        // file.
        DOCINFOW info{sizeof(info)};
        info.lpszDocName = pTitle.c_str();
        return ::StartDocW(pDc, &info);
    }
    int StartPage(HDC pDc) override { return ::StartPage(pDc); }
    int EndPage(HDC pDc) override { return ::EndPage(pDc); }
    int EndDoc(HDC pDc) override { return ::EndDoc(pDc); }
    int AbortDoc(HDC pDc) noexcept override { return ::AbortDoc(pDc); }
    int DeviceCaps(HDC pDc, int pIndex) override { return ::GetDeviceCaps(pDc, pIndex); }
};

} // namespace

IPrinterDcSource& SystemPrinterDcSource()
{
    // Made at the first call and shared by all callers; it holds no state of its own.
    static TSystemPrinterDcSource source;
    return source;
}

// Both failures are thrown before a context exists. This matters because the destructor does not
// run for an object whose constructor throws.
TPrinterCanvas::TPrinterCanvas(IPrinterDcSource& pSource, std::wstring pPrinter)
    : fSource(pSource), fPrinter(std::move(pPrinter))
{
    if (fPrinter.empty())
        fPrinter = fSource.DefaultPrinter();
    if (fPrinter.empty())
        throw EPrinterError(std::wstring(cNoDefaultPrinter));
    fDc = fSource.CreateDc(fPrinter);
    if (!fDc)
        throw EPrinterError(Fill(cCannotOpen, {fPrinter}));
    fOriginalFont = SelectObject(fDc, fFont.Handle());
}

// The order counts: aborting needs the context, and fFont, destroyed after this body, must no
// longer be selected in it when its handle is freed.
TPrinterCanvas::~TPrinterCanvas()
{
    Abort();
    SelectObject(fDc, fOriginalFont);
    fSource.DeleteDc(fDc);
}

void TPrinterCanvas::BeginDoc(const std::wstring& pTitle)
{
    if (fPrinting)
        throw EPrinterError(std::wstring(cAlreadyPrinting));
    // Builds the message, with the error code, before the catch block below calls Abort, which
    // could overwrite that code.
    const auto check = [this](int pResult, std::wstring_view pWhat) {
        if (pResult <= 0)
            throw EPrinterError(Fill(cCallFailed, {fPrinter, pWhat, std::to_wstring(GetLastError())}));
    };
    check(fSource.StartDoc(fDc, pTitle), L"start the document");
    // Set before the first page starts, because Abort does nothing while the flag is false and a
    // failed StartPage must still cancel the document.
    fPrinting = true;
    try {
        check(fSource.StartPage(fDc), L"start a page");
    } catch (...) {
        Abort();
        throw;
    }
    fPageNumber = 1;
}

void TPrinterCanvas::NewPage()
{
    RequirePrinting();
    if (fSource.EndPage(fDc) <= 0 || fSource.StartPage(fDc) <= 0) {
        // Read before Abort, whose own system calls could replace the error code.
        const std::wstring code = std::to_wstring(GetLastError());
        Abort();
        throw EPrinterError(Fill(cCallFailed, {fPrinter, L"start a page", code}));
    }
    ++fPageNumber;
}

void TPrinterCanvas::EndDoc()
{
    RequirePrinting();
    // The document is ended only if its last page ended; a failure of either call throws the whole
    // document away.
    if (fSource.EndPage(fDc) <= 0 || fSource.EndDoc(fDc) <= 0) {
        const std::wstring code = std::to_wstring(GetLastError());
        Abort();
        throw EPrinterError(Fill(cCallFailed, {fPrinter, L"finish the document", code}));
    }
    fPrinting = false;
    fPageNumber = 0;
}

void TPrinterCanvas::Abort() noexcept
{
    if (!fPrinting)
        return;
    fSource.AbortDoc(fDc);
    fPrinting = false;
    fPageNumber = 0;
}

int TPrinterCanvas::PageWidth() const
{
    // The printable width, which leaves out the margins the printer cannot reach.
    return fSource.DeviceCaps(fDc, HORZRES);
}
int TPrinterCanvas::PageHeight() const
{
    return fSource.DeviceCaps(fDc, VERTRES);
}
int TPrinterCanvas::PixelsPerInchX() const
{
    // At 600 pixels per inch, a 12 point distance is 12 * 600 / 72 = 100 pixels.
    return fSource.DeviceCaps(fDc, LOGPIXELSX);
}
int TPrinterCanvas::PixelsPerInchY() const
{
    return fSource.DeviceCaps(fDc, LOGPIXELSY);
}

void TPrinterCanvas::SetFont(const TFont& pFont)
{
    fFont = pFont;
    SelectObject(fDc, fFont.Handle());
    SetTextColor(fDc, ColorToRgb(fFont.Color()));
}

void TPrinterCanvas::WriteText(int pX, int pY, std::wstring_view pText)
{
    RequirePrinting();
    ::TextOutW(fDc, pX, pY, pText.data(), static_cast<int>(pText.size()));
}

SIZE TPrinterCanvas::TextExtent(std::wstring_view pText) const
{
    // Stays zero in both directions if the measuring call fails.
    SIZE size{};
    GetTextExtentPoint32W(fDc, pText.data(), static_cast<int>(pText.size()), &size);
    return size;
}

void TPrinterCanvas::MoveTo(int pX, int pY)
{
    MoveToEx(fDc, pX, pY, nullptr);
}

// Draws from the current position, set by MoveTo or the previous LineTo, and moves it to (pX, pY);
// GDI leaves the end point itself undrawn.
void TPrinterCanvas::LineTo(int pX, int pY)
{
    RequirePrinting();
    ::LineTo(fDc, pX, pY);
}

void TPrinterCanvas::FrameRect(const RECT& pRect)
{
    RequirePrinting();
    // The hollow brush keeps Rectangle from filling the inside. The right and bottom edges are
    // exclusive: a rectangle from 0 to 100 has its right line at pixel 99.
    const HGDIOBJ oldBrush = SelectObject(fDc, GetStockObject(NULL_BRUSH));
    ::Rectangle(fDc, pRect.left, pRect.top, pRect.right, pRect.bottom);
    SelectObject(fDc, oldBrush);
}

void TPrinterCanvas::RequirePrinting() const
{
    if (!fPrinting)
        throw EPrinterError(std::wstring(cNotPrinting));
}

} // namespace zub
