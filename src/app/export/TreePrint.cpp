/*
 * Prints a tree as a paged report and supplies the actions that start it. The print action runs
 * the dialog, carries the chosen printer and settings over to the program's printer and calls
 * PrintTree, which opens the job and hands the canvas to TReportPrinter. That class keeps one
 * running position, fY: heading, captions and rows draw at it and move it down, while the footer
 * has a fixed place. Row breaks the page before it draws, so a row is not split between pages.
 */
#include "app/export/TreePrint.h"

#include "app/export/ExportRows.h"
#include "app/export/ExportTexts.h"
#include "foundation/dialogs/Dialog.h"
#include "platform/runtime/DateTime.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/Dialogs.h"
#include "ui/Drawing.h"
#include "ui/PrintJob.h"

#include <commctrl.h>

#include <algorithm>
#include <cmath>

namespace zub {

namespace {

/// Margins and limits in tenths of a millimetre.
constexpr int cTop = 100;
constexpr int cLeft = 100;
constexpr int cBottomMargin = 100;
// Room that must be left above fBottom before a row may start. The footer stands 100 units above
// fBottom, which leaves 80 units, or 8 mm, for the row itself.
constexpr int cRowReserve = 180;
constexpr int cColumnGap = 40;
// Unlike the values above, this is compared with the column's width in the tree. A column of
// exactly 5 is left out, one of 6 is printed.
constexpr int cMinColumnPixels = 5;

TTextAlignment AlignmentOf(TColumnAlignment pAlignment)
{
    switch (pAlignment) {
    case TColumnAlignment::taRightJustify:
        return TTextAlignment::taRightJustify;
    case TColumnAlignment::taCenter:
        return TTextAlignment::taCenter;
    default:
        return TTextAlignment::taLeftJustify;
    }
}

/// One printed report on a device context in the metric low-resolution mapping mode: y grows downwards here and
/// is drawn at -y.
class TReportPrinter {
public:
    // fScale turns tree column widths into print units in proportion to the font. A font height of
    // 36 gives 36 / 14 = 2.57, rounded to 3, so a column 100 wide prints 300 units, or 30 mm,
    // wide. Small fonts are held at a scale of 1, since 0 would make the columns vanish.
    TReportPrinter(TVirtualStringTree& pTree, TPrinterCanvas& pCanvas, int pFontHeight)
        : fTree(pTree), fCanvas(pCanvas), fDc(pCanvas.Handle()), fHeight(pFontHeight),
          fScale(std::max(1, static_cast<int>(std::lround(pFontHeight / 14.0))))
    {
        SetMapMode(fDc, MM_LOMETRIC);
        SetBkMode(fDc, TRANSPARENT);
        // The page in tenths of a millimetre, as the printer reports its pixels and resolution.
        fPageWidth = MulDiv(pCanvas.PageWidth(), 254, std::max(1, pCanvas.PixelsPerInchX()));
        // A page 7016 pixels high at 600 pixels per inch gives 2970 units, and less the margin
        // fBottom is 2870. The lower bound of 1 keeps the divisor from being 0.
        fBottom = MulDiv(pCanvas.PageHeight(), 254, std::max(1, pCanvas.PixelsPerInchY())) - cBottomMargin;
        fFontName = fTree.Font().Name().empty() ? std::wstring(export_texts::cPrintFont) : fTree.Font().Name();
    }

    void Print(std::wstring_view pHeading, bool pSelectedOnly, std::wstring_view pSubtitle)
    {
        const TWaitCursor waitCursor;
        fY = cTop;
        Heading(pHeading, pSubtitle);
        // A single selected row does not count as a selection, so the whole tree is printed then.
        const bool selectedOnly = pSelectedOnly && fTree.Model().SelectedCount() > 1;
        ColumnHeader();
        const TVirtualTreeModel& model = fTree.Model();
        for (TVirtualNode node = model.GetFirst(); node; node = model.GetNext(node)) {
            if (selectedOnly && !model.Selected(node))
                continue;
            Row(node);
        }
        Footer();
    }

private:
    // Text, TextWidth and NextLine all depend on the font chosen here last, so each part calls
    // this before it draws or measures. CLR_DEFAULT is no drawable colour and becomes black.
    void UseFont(int pHeight, bool pBold, const std::wstring& pName, COLORREF pColor = 0, bool pItalic = false)
    {
        fFont.Reset(CreateFontW(pHeight, 0, 0, 0, pBold ? FW_BOLD : FW_NORMAL, pItalic, FALSE, FALSE, DEFAULT_CHARSET,
                                OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                                pName.c_str()));
        SelectObject(fDc, fFont.Get());
        SetTextColor(fDc, pColor == CLR_DEFAULT ? 0 : pColor);
        fFontHeight = pHeight;
    }
    // An eighth of the height is added as line spacing: a height of 36 moves fY by 40.
    void NextLine() { fY += fFontHeight + fFontHeight / 8; }
    void Text(int pX, std::wstring_view pText, int pWidth, TTextAlignment pAlignment)
    {
        DrawAlignedText(fDc, pX, -fY, pText, pWidth, pAlignment);
    }
    // Measures in the units of the current mapping mode, so the result can be added to positions
    // directly.
    int TextWidth(std::wstring_view pText) const
    {
        SIZE size{};
        GetTextExtentPoint32W(fDc, pText.data(), static_cast<int>(pText.size()), &size);
        return size.cx;
    }
    bool Printed(const TVirtualTreeColumn& pColumn) const
    {
        return pColumn.Visible && pColumn.Width > cMinColumnPixels;
    }
    int PrintedWidth(const TVirtualTreeColumn& pColumn) const { return pColumn.Width * fScale; }

    void Heading(std::wstring_view pHeading, std::wstring_view pSubtitle)
    {
        UseFont(fHeight + fHeight / 2, true, std::wstring(export_texts::cPrintFont));
        std::wstring heading;
        // Line feeds are dropped and the text is split at carriage returns, so a CR LF pair makes
        // one break and not two.
        for (const wchar_t c : pHeading)
            if (c != L'\n')
                heading += c;
        // The last piece ends at size(), which sets start to size() + 1 and ends the loop. An
        // empty heading still runs once and takes up one line.
        for (size_t start = 0; start <= heading.size();) {
            const size_t end = std::min(heading.find(L'\r', start), heading.size());
            Text(0, std::wstring_view(heading).substr(start, end - start), fPageWidth, TTextAlignment::taCenter);
            NextLine();
            start = end + 1;
        }
        UseFont(fHeight, true, std::wstring(export_texts::cPrintFont));
        if (!pSubtitle.empty()) {
            NextLine();
            Text(cLeft, pSubtitle, fPageWidth - cLeft, TTextAlignment::taLeftJustify);
            NextLine();
            UseFont(fHeight, false, std::wstring(export_texts::cPrintFont));
        }
        NextLine();
    }

    void ColumnHeader()
    {
        UseFont(fHeight, true, fFontName);
        int x = cLeft;
        const auto& columns = fTree.Columns();
        for (size_t index = 0; index < columns.size(); ++index) {
            const TVirtualTreeColumn& column = columns[index];
            if (!Printed(column))
                continue;
            const int width = PrintedWidth(column);
            int arrow = 0;
            if (static_cast<int>(index) == fTree.SortColumn()) {
                // The caption gives up the arrow's width, so that a right-aligned or centred text
                // keeps clear of the column's edge, where the arrow begins.
                arrow = SortArrow(column, x, width);
            }
            Text(x, column.Text, width - arrow, AlignmentOf(column.Alignment));
            x += width + cColumnGap;
        }
        NextLine();
        // The rule begins 40 units left of the columns and ends after the last column's gap,
        // because x has already moved past it.
        MoveToEx(fDc, 60, -(fY - 1), nullptr);
        LineTo(fDc, x, -(fY - 1));
        UseFont(fHeight, false, fFontName);
        fY += 10;
    }

    /// A filled black triangle at the caption's end; its width.
    int SortArrow(const TVirtualTreeColumn& pColumn, int pX, int pWidth)
    {
        // For a font height of 36 the triangle measures 14 units.
        const int size = fHeight * 40 / 100;
        // After a left-aligned caption the arrow follows the measured text. Otherwise it starts at
        // the column's right edge and reaches into the gap before the next column.
        const int originX =
            pColumn.Alignment == TColumnAlignment::taLeftJustify ? pX + TextWidth(pColumn.Text) + 5 : pX + pWidth;
        const int originY = fY + fHeight - 5;
        POINT points[3];
        if (fTree.SortDirection() == TSortDirection::sdAscending) {
            points[0] = {originX, -(originY - size)};
            points[1] = {originX + size, -(originY - size)};
            points[2] = {originX + size / 2, -originY};
        } else {
            points[0] = {originX, -originY};
            points[1] = {originX + size, -originY};
            points[2] = {originX + size / 2, -(originY - size)};
        }
        const HGDIOBJ oldBrush = SelectObject(fDc, GetStockObject(BLACK_BRUSH));
        Polygon(fDc, points, 3);
        // The old brush goes back into the device context; the stock brush needs no deleting.
        SelectObject(fDc, oldBrush);
        return size;
    }

    void Row(TVirtualNode pNode)
    {
        UseFont(fHeight, false, fFontName);
        // With fBottom at 2870 a row may start down to fY 2690. Beyond that the page is finished
        // first: the footer must come before NewPage, to land on the old page, and before fPage is
        // raised, to carry its number.
        if (fBottom - cRowReserve < fY) {
            Footer();
            fCanvas.NewPage();
            // The coordinates that follow count on this mapping mode, so it is set again for the
            // new page before anything is drawn.
            SetMapMode(fDc, MM_LOMETRIC);
            SetBkMode(fDc, TRANSPARENT);
            ++fPage;
            fY = cTop;
            ColumnHeader();
        }
        int x = cLeft;
        // Each level moves the first column in by the font height plus 6. At a height of 36, level
        // 2 starts 84 units in, and an image list adds another 42 for the icon.
        int indent = static_cast<int>(fTree.Model().GetNodeLevel(pNode)) * (fHeight + 6);
        if (fTree.Images()) {
            Icon(pNode, x + indent);
            indent += fHeight + 6;
        }
        const auto& columns = fTree.Columns();
        for (size_t index = 0; index < columns.size(); ++index) {
            const TVirtualTreeColumn& column = columns[index];
            if (!Printed(column))
                continue;
            const int col = static_cast<int>(index);
            // A fresh style for each cell, so that bold or a colour set for one does not carry
            // over to the next.
            TCellStyle style;
            if (fTree.OnPaintText)
                fTree.OnPaintText(pNode, col, style);
            UseFont(fHeight, style.Bold, fFontName, style.TextColor, style.Italic);
            // Only the tree's column 0 is indented. Its text width shrinks by the same amount, so
            // its right edge stays in line with the other rows.
            const int start = index == 0 ? x + indent : x;
            Text(start, fTree.GetText(pNode, col), PrintedWidth(column) - (start - x), AlignmentOf(column.Alignment));
            x += PrintedWidth(column) + cColumnGap;
        }
        NextLine();
    }

    void Icon(TVirtualNode pNode, int pX)
    {
        const std::vector<int> visible = fTree.VisibleColumnsInOrder();
        // Stays negative when there is no handler or the handler names no image. The row then
        // prints without an icon, but Row has already kept the space.
        int image = -1;
        if (fTree.OnGetImageIndex)
            fTree.OnGetImageIndex(pNode, TImageKind::ikNormal, visible.empty() ? 0 : visible.front(), image);
        if (image < 0)
            return;
        int width = 0, height = 0;
        ImageList_GetIconSize(fTree.Images(), &width, &height);
        const HDC screen = GetDC(nullptr);
        const HDC memory = CreateCompatibleDC(screen);
        // Made to match the screen, because a new memory context holds a monochrome bitmap and one
        // matching it would lose the colours.
        TGdiObjectHandle bitmap(CreateCompatibleBitmap(screen, width, height));
        ReleaseDC(nullptr, screen);
        const HGDIOBJ old = SelectObject(memory, bitmap.Get());
        const RECT all{0, 0, width, height};
        // The transparent parts of the icon show this white, which matches the paper.
        FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
        ImageList_Draw(fTree.Images(), image, memory, 0, 0, ILD_NORMAL);
        // The bitmap is taken out of the memory context before it is drawn on the printer, since a
        // bitmap can be selected into only one context at a time.
        SelectObject(memory, old);
        DeleteDC(memory);
        // Slightly smaller than the text height, 32 units at a height of 36, so that the icons of
        // neighbouring rows do not touch.
        const int side = fHeight - 4;
        StretchDrawBitmap(fDc, static_cast<HBITMAP>(bitmap.Get()), RECT{pX, -fY, pX + side, -(fY + side)});
    }

    void Footer()
    {
        UseFont(fHeight, false, fFontName);
        // Counted from the bottom and without moving fY, so the footer stands at the same height
        // on each page, however few rows there are.
        const int y = fBottom - 100;
        DrawAlignedText(fDc, cLeft, -y, std::wstring(export_texts::cPageFooter) + std::to_wstring(fPage), fPageWidth,
                        TTextAlignment::taLeftJustify);
        DrawAlignedText(fDc, 0, -y, DateTimeToStr(Now()), fPageWidth - 200, TTextAlignment::taRightJustify);
    }

    TVirtualStringTree& fTree;
    TPrinterCanvas& fCanvas;
    HDC fDc;
    int fHeight;
    int fScale;
    int fPageWidth = 0;
    int fBottom = 0;
    int fY = cTop;
    int fPage = 1;
    // The height of the font selected last, which NextLine steps by; fHeight is the fixed size of
    // the body text.
    int fFontHeight = 0;
    std::wstring fFontName;
    TGdiObjectHandle fFont;
};

/// A copy of the device mode chosen in the dialog, driver bytes included; empty when none was chosen.
std::vector<std::byte> ChosenDeviceMode(const TPrinterSelection& pSelection)
{
    const HGLOBAL handle = pSelection.DevModeHandle();
    if (!handle)
        return {};
    const auto* mode = static_cast<const DEVMODEW*>(GlobalLock(handle));
    if (!mode)
        return {};
    // Unlocks only after the returned vector has been built from the locked bytes.
    const TScopeGuard unlock([handle]() noexcept { GlobalUnlock(handle); });
    // The driver's own bytes follow the structure directly, so both sizes count. The size of the
    // memory block caps the sum, so the copy cannot read past its end.
    const size_t size = std::min<size_t>(size_t{mode->dmSize} + mode->dmDriverExtra, GlobalSize(handle));
    const auto* bytes = reinterpret_cast<const std::byte*>(mode);
    return {bytes, bytes + size};
}

} // namespace

void PrintTree(TVirtualStringTree& pTree, std::wstring_view pHeading, bool pSelectedOnly, std::wstring_view pSubtitle,
               int pFontHeight)
{
    if (!BeginPrintJob({}))
        return;
    TPrinter& printer = Printer();
    // Made only once the job has begun, and it also ends the job when printing raises. EndDoc may
    // raise as well, and since nothing may leave a noexcept function, that is caught and the job
    // aborted.
    const TScopeGuard end([&]() noexcept {
        try {
            if (printer.Printing())
                printer.EndDoc();
        } catch (...) {
            printer.Abort();
        }
    });
    const TSynchronousColumns synchronous;
    TReportPrinter(pTree, *printer.Canvas(), pFontHeight).Print(pHeading, pSelectedOnly, pSubtitle);
}

TVirtualStringTreeCustomPrintAction::TVirtualStringTreeCustomPrintAction()
{
    // Disabled until the first UpdateTarget has found a printer and a tree with content.
    SetEnabled(false);
    SetHint(std::wstring(export_texts::cPrintHint));
    SetCaption(std::wstring(export_texts::cPrintCaption));
}

void TVirtualStringTreeCustomPrintAction::UpdateTarget(TWidget* pTarget)
{
    // A running job disables the action too, as the program has a single printer object. Otherwise
    // the base class decides by the tree.
    if (!PrinterAvailable(false) || Printer().Printing()) {
        SetEnabled(false);
        return;
    }
    TVirtualStringTreeAction::UpdateTarget(pTarget);
}

// Prints nothing itself: the handlers do the work. They get the held tree, which is null when none
// is held, and the target is not looked at.
void TVirtualStringTreeCustomPrintAction::ExecuteTarget(TWidget*)
{
    // The action's own handler first, as for any action.
    if (OnExecute())
        OnExecute()(*this);
    if (OnBeforeExecute)
        OnBeforeExecute(*this);
    if (OnBeforePrint)
        OnBeforePrint(*this, Tree());
}

// The selection lives as long as the action, so each run of the dialog gets the same object.
TVirtualStringTreePrintAction::TVirtualStringTreePrintAction() : fDialog(std::make_unique<TPrinterSelection>()) {}

TVirtualStringTreePrintAction::~TVirtualStringTreePrintAction() = default;

// True only when the program's printer has taken over the choice. False after a cancel or after a
// printer error that was dealt with here.
bool TVirtualStringTreePrintAction::RunDialog(TVirtualStringTree* pTree)
{
    try {
        // The dialog belongs to the tree's own window, which stays disabled while it is open.
        const HWND owner =
            pTree && pTree->HandleIfAllocated() ? GetAncestor(pTree->HandleIfAllocated(), GA_ROOT) : nullptr;
        // fRunDialog, when set, stands in for the real dialog and fills the same selection.
        if (fRunDialog ? !fRunDialog(*fDialog) : !TPrintDialog(*fDialog).Execute(owner))
            return false;
        // The program prints on its one printer: it takes the dialog's choice, with the settings made there.
        const std::wstring chosen = fDialog->DeviceName();
        const std::vector<std::wstring> printers = Printer().Printers();
        const auto found = std::find(printers.begin(), printers.end(), chosen);
        // A name that is not in the list gives -1 instead of an index past its end.
        Printer().SetPrinterIndex(found == printers.end() ? -1 : static_cast<int>(found - printers.begin()));
        // Set after the printer, because a device mode holds bytes that belong to one driver.
        Printer().SetDeviceMode(ChosenDeviceMode(*fDialog));
        return true;
    } catch (const EPrinterError& error) {
        // Starts as true, so a handler that leaves it alone lets the error go on to the caller.
        // Without a handler the error is shown here and ends here.
        bool raise = true;
        if (OnPrinterException) {
            OnPrinterException(*this, pTree, error, raise);
        } else {
            TDialog::ShowError(error, {});
            raise = false;
        }
        if (raise)
            throw;
        return false;
    }
}

void TVirtualStringTreePrintAction::ExecuteTarget(TWidget* pTarget)
{
    if (ShowPrintDialog() && !RunDialog(Tree()))
        return;
    if (OnBeforePrint)
        OnBeforePrint(*this, Tree());
    // The tree is looked up after OnBeforePrint, so a tree which that handler binds is the one
    // printed. Without a held tree the target is used, if it is a tree.
    if (TVirtualStringTree* tree = TreeFor(pTarget))
        PrintTree(*tree, HeaderLine(), SelectedOnly(), {}, fFontHeight);
}

} // namespace zub
