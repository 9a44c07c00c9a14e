#include "platform/widgets/Containers.h"

#include "platform/runtime/ScopeGuard.h"

#include <cmath>
#include <windowsx.h>

namespace zub {

// ---- TPanel

TPanel::TPanel()
{
    SetBounds(0, 0, 185, 41);
}

int TPanel::FrameWidth() const noexcept
{
    return (fBevelOuter != TBevel::None ? fBevelWidth : 0) + (fBevelInner != TBevel::None ? fBevelWidth : 0) +
           fBorderWidth;
}

void TPanel::SetBevelOuter(TBevel pBevel)
{
    fBevelOuter = pBevel;
    Realign();
    Invalidate();
}

void TPanel::SetBevelInner(TBevel pBevel)
{
    fBevelInner = pBevel;
    Realign();
    Invalidate();
}

void TPanel::SetBevelWidth(int pWidth)
{
    fBevelWidth = pWidth;
    Realign();
    Invalidate();
}

void TPanel::SetBorderWidth(int pWidth)
{
    fBorderWidth = pWidth;
    Realign();
    Invalidate();
}

void TPanel::SetShowCaption(bool pShow)
{
    fShowCaption = pShow;
    Invalidate();
}

void TPanel::AlignControls(RECT& pRect)
{
    InflateRect(&pRect, -FrameWidth(), -FrameWidth());
    TWidget::AlignControls(pRect);
}

void TPanel::ChangeScale(int pMultiplier, int pDivisor)
{
    fBorderWidth = MulDiv(fBorderWidth, pMultiplier, pDivisor);
    TWidget::ChangeScale(pMultiplier, pDivisor);
}

void TPanel::Paint(HDC pDc, const RECT& pUpdate)
{
    TWidget::Paint(pDc, pUpdate);
    RECT rect = ClientRect();
    const auto bevel = [&](TBevel pBevel) {
        if (pBevel == TBevel::None)
            return;
        for (int i = 0; i < fBevelWidth; ++i) {
            DrawEdge(pDc, &rect, pBevel == TBevel::Raised ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
            InflateRect(&rect, -1, -1);
        }
    };
    bevel(fBevelOuter);
    InflateRect(&rect, -fBorderWidth, -fBorderWidth);
    bevel(fBevelInner);
    const std::wstring caption = Text();
    if (fShowCaption && !caption.empty()) {
        const HGDIOBJ old = SelectObject(pDc, Font().Handle());
        SetBkMode(pDc, TRANSPARENT);
        SetTextColor(pDc, ColorToRgb(Font().Color(), GetSysColor(COLOR_BTNTEXT)));
        DrawTextW(pDc, caption.c_str(), static_cast<int>(caption.size()), &rect,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SelectObject(pDc, old);
    }
}

// ---- TGroupBox

TGroupBox::TGroupBox(std::wstring_view pCaption)
{
    fText = pCaption;
    SetParentColor(true);
    SetBounds(0, 0, 185, 105);
}

void TGroupBox::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"BUTTON";
    pParams.NativeClass = true;
    pParams.Style |= BS_GROUPBOX;
    pParams.ExStyle |= WS_EX_CONTROLPARENT;
}

void TGroupBox::AlignControls(RECT& pRect)
{
    // The caption takes a line at the top; the frame a few pixels on every side.
    const int inset = ScaleForPpi(6);
    pRect.left += inset;
    pRect.right -= inset;
    pRect.bottom -= inset;
    pRect.top += MeasureText(L"Ag").cy + ScaleForPpi(2);
    TWidget::AlignControls(pRect);
}

void TGroupBox::WndProc(TMessage& pMessage)
{
    // A group box is transparent to hit tests; its children's notifications still come to us through
    // reflection of the child's parent, which we are.
    if (pMessage.Msg == WM_ERASEBKGND) {
        RECT client;
        GetClientRect(HandleIfAllocated(), &client);
        FillRect(reinterpret_cast<HDC>(pMessage.WParam), &client, ColorBrush());
        pMessage.Result = 1;
        return;
    }
    TWidget::WndProc(pMessage);
}

// ---- TSplitter

TSplitter::TSplitter()
{
    SetAlign(TAlign::Left);
    SetBounds(0, 0, 3, 100);
    SetParentColor(true);
}

bool TSplitter::Vertical() const noexcept
{
    return Align() == TAlign::Left || Align() == TAlign::Right;
}

TWidget* TSplitter::ResizedControl() const
{
    if (!Parent())
        return nullptr;
    TWidget* found = nullptr;
    for (TWidget* sibling : Parent()->Children()) {
        if (sibling == this)
            break;
        if (sibling->Visible() && sibling->Align() == Align())
            found = sibling;
    }
    return found;
}

void TSplitter::MouseDown(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    TWidget::MouseDown(pButton, pShift, pX, pY);
    TWidget* control = ResizedControl();
    if (pButton != TMouseButton::Left || !control)
        return;
    fDragging = true;
    // Screen coordinates: the splitter moves under the mouse while it is dragged.
    fStart = ClientToScreen({pX, pY});
    fStartSize = Vertical() ? control->Width() : control->Height();
    SetCapture(HandleIfAllocated());
}

void TSplitter::MouseMove(TShiftState pShift, int pX, int pY)
{
    TWidget::MouseMove(pShift, pX, pY);
    if (!HandleIfAllocated())
        return;
    ::SetCursor(LoadCursorW(nullptr, Vertical() ? IDC_SIZEWE : IDC_SIZENS));
    TWidget* control = ResizedControl();
    if (!fDragging || !control)
        return;
    const POINT now = ClientToScreen({pX, pY});
    int delta = Vertical() ? now.x - fStart.x : now.y - fStart.y;
    if (Align() == TAlign::Right || Align() == TAlign::Bottom)
        delta = -delta;
    const int size = std::max(fMinSize, fStartSize + delta);
    if (Vertical())
        control->SetWidth(size);
    else
        control->SetHeight(size);
}

void TSplitter::MouseUp(TMouseButton pButton, TShiftState pShift, int pX, int pY)
{
    TWidget::MouseUp(pButton, pShift, pX, pY);
    if (!fDragging)
        return;
    fDragging = false;
    ReleaseCapture();
    if (fOnMoved)
        fOnMoved(*this);
}

// ---- TScrollBox

TScrollBox::TScrollBox()
{
    SetBounds(0, 0, 185, 41);
}

void TScrollBox::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.Style |= WS_HSCROLL | WS_VSCROLL;
}

void TScrollBox::WindowCreated()
{
    UpdateBars();
}

void TScrollBox::SetHorzRange(int pRange)
{
    fRange[0] = pRange;
    UpdateBars();
}

void TScrollBox::SetVertRange(int pRange)
{
    fRange[1] = pRange;
    UpdateBars();
}

void TScrollBox::Resize()
{
    UpdateBars();
    TWidget::Resize();
}

void TScrollBox::UpdateBars()
{
    HWND window = HandleIfAllocated();
    if (!window)
        return;
    RECT before;
    GetClientRect(window, &before);
    for (int bar = 0; bar < 2; ++bar) {
        RECT client;
        GetClientRect(window, &client);
        const int page = bar == 0 ? client.right : client.bottom;
        SCROLLINFO info{sizeof(info),
                        SIF_RANGE | SIF_PAGE | SIF_POS,
                        0,
                        std::max(0, fRange[bar] - 1),
                        static_cast<UINT>(std::max(0, page)),
                        fPosition[bar],
                        0};
        SetScrollInfo(window, bar == 0 ? SB_HORZ : SB_VERT, &info, TRUE);
        const int limit = std::max(0, fRange[bar] - page);
        if (fPosition[bar] > limit)
            ScrollTo(bar, limit);
    }
    // A vertical bar that came or went changed the client width but not the window's, which is all that the bounds
    // follow: the content is laid out again for it, as for a resize, once (its own new ranges start no other). The
    // horizontal bar is left out: it comes when the content is wider than the box, which a new fit would undo.
    RECT after;
    GetClientRect(window, &after);
    if (after.right != before.right && !fFittingToBars) {
        fFittingToBars = true;
        const TScopeGuard fitted([this] { fFittingToBars = false; });
        Realign();
        Resize();
    }
}

void TScrollBox::ScrollTo(int pBar, int pPosition)
{
    RECT client = ClientRect();
    const int page = pBar == 0 ? client.right : client.bottom;
    pPosition = std::clamp(pPosition, 0, std::max(0, fRange[pBar] - page));
    const int delta = fPosition[pBar] - pPosition;
    if (delta == 0)
        return;
    fPosition[pBar] = pPosition;
    // Children move with the content; their anchors measure from the new place.
    DisableAlign();
    for (TWidget* child : Children())
        child->SetBounds(child->Left() + (pBar == 0 ? delta : 0), child->Top() + (pBar == 1 ? delta : 0),
                         child->Width(), child->Height());
    EnableAlign();
    if (HWND window = HandleIfAllocated())
        SetScrollPos(window, pBar == 0 ? SB_HORZ : SB_VERT, pPosition, TRUE);
}

void TScrollBox::ScrollInView(TWidget& pControl)
{
    const RECT client = ClientRect();
    if (pControl.Top() < 0)
        ScrollTo(1, fPosition[1] + pControl.Top());
    else if (pControl.Top() + pControl.Height() > client.bottom)
        ScrollTo(1, fPosition[1] + pControl.Top() + pControl.Height() - client.bottom);
    if (pControl.Left() < 0)
        ScrollTo(0, fPosition[0] + pControl.Left());
    else if (pControl.Left() + pControl.Width() > client.right)
        ScrollTo(0, fPosition[0] + pControl.Left() + pControl.Width() - client.right);
}

void TScrollBox::HandleScroll(int pBar, WORD pRequest)
{
    HWND window = HandleIfAllocated();
    SCROLLINFO info{sizeof(info), SIF_ALL};
    GetScrollInfo(window, pBar == 0 ? SB_HORZ : SB_VERT, &info);
    const int line = ScaleForPpi(16);
    int position = fPosition[pBar];
    switch (pRequest) {
    case SB_LINEUP:
        position -= line;
        break;
    case SB_LINEDOWN:
        position += line;
        break;
    case SB_PAGEUP:
        position -= static_cast<int>(info.nPage);
        break;
    case SB_PAGEDOWN:
        position += static_cast<int>(info.nPage);
        break;
    case SB_THUMBTRACK:
        if (!fTracking)
            return;
        position = info.nTrackPos;
        break;
    case SB_THUMBPOSITION:
        position = info.nTrackPos;
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = fRange[pBar];
        break;
    default:
        return;
    }
    ScrollTo(pBar, position);
    if (fOnScroll[pBar])
        fOnScroll[pBar](*this, fPosition[pBar]);
}

void TScrollBox::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_HSCROLL:
    case WM_VSCROLL:
        if (pMessage.LParam == 0) {
            HandleScroll(pMessage.Msg == WM_HSCROLL ? 0 : 1, LOWORD(pMessage.WParam));
            pMessage.Result = 0;
            return;
        }
        break;
    case WM_MOUSEWHEEL:
        if (fRange[1] > ClientHeight()) {
            const int delta = GET_WHEEL_DELTA_WPARAM(pMessage.WParam);
            ScrollTo(1, fPosition[1] - delta * ScaleForPpi(48) / WHEEL_DELTA);
            if (fOnScroll[1])
                fOnScroll[1](*this, fPosition[1]);
            pMessage.Result = 0;
            return;
        }
        break;
    default:
        break;
    }
    TWidget::WndProc(pMessage);
}

// ---- TGridPanel

TGridPanel::TGridPanel()
{
    SetBevelOuter(TBevel::None);
    SetShowCaption(false);
}

void TGridPanel::ClearGrid()
{
    fColumns.clear();
    fRows.clear();
    fCells.clear();
    Realign();
}

void TGridPanel::AddColumn(TSizeStyle pStyle, double pValue)
{
    fColumns.push_back({pStyle, pValue});
    Realign();
}

void TGridPanel::AddRow(TSizeStyle pStyle, double pValue)
{
    fRows.push_back({pStyle, pValue});
    Realign();
}

void TGridPanel::SetColumnWidth(int pColumn, int pWidth)
{
    fColumns.at(static_cast<size_t>(pColumn)) = {TSizeStyle::Absolute, static_cast<double>(pWidth)};
    Realign();
}

TWidget* TGridPanel::ControlAt(int pColumn, int pRow) const
{
    for (const TCellControl& cell : fCells)
        if (cell.Column == pColumn && cell.Row == pRow)
            return cell.Control;
    return nullptr;
}

std::pair<int, int> TGridPanel::FreeCell()
{
    for (int row = 0; row < static_cast<int>(fRows.size()); ++row)
        for (int column = 0; column < static_cast<int>(fColumns.size()); ++column)
            if (!ControlAt(column, row))
                return {column, row};
    switch (fExpandStyle) {
    case TExpandStyle::AddRows:
        fRows.push_back(fRows.empty() ? TCellSize{TSizeStyle::Percent, 100} : fRows.back());
        if (fColumns.empty())
            fColumns.push_back({TSizeStyle::Percent, 100});
        return {0, static_cast<int>(fRows.size()) - 1};
    case TExpandStyle::AddColumns:
        fColumns.push_back(fColumns.empty() ? TCellSize{TSizeStyle::Percent, 100} : fColumns.back());
        if (fRows.empty())
            fRows.push_back({TSizeStyle::Percent, 100});
        return {static_cast<int>(fColumns.size()) - 1, 0};
    case TExpandStyle::Fixed:
        break;
    }
    return {-1, -1};
}

void TGridPanel::SetCell(TWidget& pControl, int pColumn, int pRow)
{
    std::erase_if(fCells, [&](const TCellControl& pCell) { return pCell.Control == &pControl; });
    if (pColumn < 0 || pRow < 0)
        std::tie(pColumn, pRow) = FreeCell();
    if (pColumn >= 0)
        fCells.push_back({&pControl, pColumn, pRow});
    Realign();
}

void TGridPanel::ExchangeRows(int pFirst, int pSecond)
{
    for (TCellControl& cell : fCells) {
        if (cell.Row == pFirst)
            cell.Row = pSecond;
        else if (cell.Row == pSecond)
            cell.Row = pFirst;
    }
    if (pFirst >= 0 && pSecond >= 0 && pFirst < static_cast<int>(fRows.size()) &&
        pSecond < static_cast<int>(fRows.size()))
        std::swap(fRows[static_cast<size_t>(pFirst)], fRows[static_cast<size_t>(pSecond)]);
    Realign();
}

void TGridPanel::ChildAdded(TWidget& pChild)
{
    SetCell(pChild);
}

void TGridPanel::ChildRemoved(TWidget& pChild)
{
    std::erase_if(fCells, [&](const TCellControl& pCell) { return pCell.Control == &pChild; });
}

void TGridPanel::ChangeScale(int pMultiplier, int pDivisor)
{
    for (auto* sizes : {&fColumns, &fRows})
        for (TCellSize& size : *sizes)
            if (size.Style == TSizeStyle::Absolute)
                size.Value = size.Value * pMultiplier / pDivisor;
    TPanel::ChangeScale(pMultiplier, pDivisor);
}

std::vector<int> TGridPanel::CellSizes(const std::vector<TCellSize>& pSizes, int pSpace, bool pColumns) const
{
    std::vector<int> result(pSizes.size(), 0);
    int fixed = 0;
    double percent = 0;
    for (size_t i = 0; i < pSizes.size(); ++i) {
        if (pSizes[i].Style == TSizeStyle::Absolute) {
            result[i] = static_cast<int>(std::lround(pSizes[i].Value));
        } else if (pSizes[i].Style == TSizeStyle::Auto) {
            for (const TCellControl& cell : fCells)
                if ((pColumns ? cell.Column : cell.Row) == static_cast<int>(i) && cell.Control->Visible()) {
                    const TSpacing& m = cell.Control->Margins();
                    result[i] = std::max(result[i], pColumns ? cell.Control->Width() + m.Left + m.Right
                                                             : cell.Control->Height() + m.Top + m.Bottom);
                }
        } else {
            percent += pSizes[i].Value;
            continue;
        }
        fixed += result[i];
    }
    const int rest = std::max(0, pSpace - fixed);
    for (size_t i = 0; i < pSizes.size(); ++i)
        if (pSizes[i].Style == TSizeStyle::Percent && percent > 0)
            result[i] = static_cast<int>(std::lround(rest * pSizes[i].Value / percent));
    return result;
}

void TGridPanel::AlignControls(RECT& pRect)
{
    const RECT inner = pRect;
    const std::vector<int> widths = CellSizes(fColumns, inner.right - inner.left, true);
    const std::vector<int> heights = CellSizes(fRows, inner.bottom - inner.top, false);
    std::vector<int> lefts(widths.size() + 1, inner.left);
    for (size_t i = 0; i < widths.size(); ++i)
        lefts[i + 1] = lefts[i] + widths[i];
    std::vector<int> tops(heights.size() + 1, inner.top);
    for (size_t i = 0; i < heights.size(); ++i)
        tops[i + 1] = tops[i] + heights[i];
    for (const TCellControl& cell : fCells) {
        if (cell.Column >= static_cast<int>(widths.size()) || cell.Row >= static_cast<int>(heights.size()))
            continue;
        TWidget& control = *cell.Control;
        const TSpacing& m = control.Margins();
        RECT box{lefts[static_cast<size_t>(cell.Column)] + m.Left, tops[static_cast<size_t>(cell.Row)] + m.Top,
                 lefts[static_cast<size_t>(cell.Column) + 1] - m.Right,
                 tops[static_cast<size_t>(cell.Row) + 1] - m.Bottom};
        if (control.Align() == TAlign::Client) {
            SetChildLayoutBounds(control, box);
            continue;
        }
        const TAnchors anchors = control.Anchors();
        const auto place = [](bool pLow, bool pHigh, LONG pStart, LONG pEnd, int pSize) {
            if (pLow && pHigh)
                return std::pair<LONG, LONG>{pStart, pEnd};
            if (pHigh)
                return std::pair<LONG, LONG>{pEnd - pSize, pEnd};
            if (pLow)
                return std::pair<LONG, LONG>{pStart, pStart + pSize};
            const LONG start = pStart + (pEnd - pStart - pSize) / 2;
            return std::pair<LONG, LONG>{start, start + pSize};
        };
        const auto [left, right] = place(HasAnchor(anchors, TAnchor::Left), HasAnchor(anchors, TAnchor::Right),
                                         box.left, box.right, control.Width());
        const auto [top, bottom] = place(HasAnchor(anchors, TAnchor::Top), HasAnchor(anchors, TAnchor::Bottom), box.top,
                                         box.bottom, control.Height());
        SetChildLayoutBounds(control, {left, top, right, bottom});
    }
}

} // namespace zub
