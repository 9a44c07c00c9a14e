// A control's place: its bounds, alignment, anchors, margins and constraints, its z-order and tab order, and the
// layout of its children: docking to the edges in the order the children were placed, then the anchored ones,
// which keep their distances to the anchored edges of the parent (or stay centred without any).
#include "platform/widgets/Widget.h"

namespace zub {

void TWidget::Realign()
{
    if (fAlignDisabled > 0) {
        fAlignPending = true;
        return;
    }
    if (fAligning)
        return;
    fAlignPending = false;
    fAligning = true;
    try {
        RECT rect = ClientRect();
        rect.left += fPadding.Left;
        rect.top += fPadding.Top;
        rect.right -= fPadding.Right;
        rect.bottom -= fPadding.Bottom;
        AlignControls(rect);
    } catch (...) {
        fAligning = false;
        throw;
    }
    fAligning = false;
}

void TWidget::AlignControls(RECT& pRect)
{
    AlignChildren(pRect);
}

void TWidget::SetLayoutBounds(const RECT& pBounds)
{
    const bool wasLayout = std::exchange(fLayoutSetting, true);
    try {
        SetBounds(pBounds.left, pBounds.top, pBounds.right - pBounds.left, pBounds.bottom - pBounds.top);
    } catch (...) {
        fLayoutSetting = wasLayout;
        throw;
    }
    fLayoutSetting = wasLayout;
}

void TWidget::RecordAnchorBase()
{
    if (!fParent) {
        fAnchorBase.Known = false;
        return;
    }
    const RECT client = fParent->ClientRect();
    if (client.right <= 0 && client.bottom <= 0) {
        // The parent has no size yet; its first real size becomes the base.
        fAnchorBase.Known = false;
        return;
    }
    fAnchorBase = {fBounds, {client.right, client.bottom}, true};
}

void TWidget::AlignChildren(RECT& pRect)
{
    static constexpr TAlign cOrder[] = {TAlign::Top, TAlign::Bottom, TAlign::Left, TAlign::Right, TAlign::Client};
    for (const TAlign align : cOrder) {
        for (TWidget* child : fChildren) {
            if (!child->fVisible || child->fAlign != align)
                continue;
            const TSpacing& m = child->fMargins;
            int width = child->Width();
            int height = child->Height();
            const int spaceWidth = std::max(0L, pRect.right - pRect.left - m.Left - m.Right);
            const int spaceHeight = std::max(0L, pRect.bottom - pRect.top - m.Top - m.Bottom);
            RECT bounds{};
            switch (align) {
            case TAlign::Top:
                width = spaceWidth;
                child->Constrain(width, height);
                bounds = {pRect.left + m.Left, pRect.top + m.Top, pRect.left + m.Left + width,
                          pRect.top + m.Top + height};
                pRect.top = bounds.bottom + m.Bottom;
                break;
            case TAlign::Bottom:
                width = spaceWidth;
                child->Constrain(width, height);
                bounds = {pRect.left + m.Left, pRect.bottom - m.Bottom - height, pRect.left + m.Left + width,
                          pRect.bottom - m.Bottom};
                pRect.bottom = bounds.top - m.Top;
                break;
            case TAlign::Left:
                height = spaceHeight;
                child->Constrain(width, height);
                bounds = {pRect.left + m.Left, pRect.top + m.Top, pRect.left + m.Left + width,
                          pRect.top + m.Top + height};
                pRect.left = bounds.right + m.Right;
                break;
            case TAlign::Right:
                height = spaceHeight;
                child->Constrain(width, height);
                bounds = {pRect.right - m.Right - width, pRect.top + m.Top, pRect.right - m.Right,
                          pRect.top + m.Top + height};
                pRect.right = bounds.left - m.Left;
                break;
            case TAlign::Client:
                width = spaceWidth;
                height = spaceHeight;
                child->Constrain(width, height);
                bounds = {pRect.left + m.Left, pRect.top + m.Top, pRect.left + m.Left + width,
                          pRect.top + m.Top + height};
                break;
            case TAlign::None:
                break;
            }
            child->SetLayoutBounds(bounds);
        }
    }

    const RECT client = ClientRect();
    for (TWidget* child : fChildren) {
        if (child->fAlign != TAlign::None)
            continue;
        TAnchorBase& base = child->fAnchorBase;
        if (!base.Known) {
            child->RecordAnchorBase();
            continue;
        }
        const TAnchors anchors = child->fAnchors;
        if (anchors == cAnchorsDefault)
            continue;
        const auto place = [](bool pLow, bool pHigh, LONG pBaseLow, LONG pBaseHigh, LONG pDelta) {
            if (pLow && pHigh)
                return std::pair{pBaseLow, pBaseHigh + pDelta};
            if (pHigh)
                return std::pair{pBaseLow + pDelta, pBaseHigh + pDelta};
            if (pLow)
                return std::pair{pBaseLow, pBaseHigh};
            return std::pair{pBaseLow + pDelta / 2, pBaseHigh + pDelta / 2};
        };
        const auto [left, right] = place(HasAnchor(anchors, TAnchor::Left), HasAnchor(anchors, TAnchor::Right),
                                         base.Bounds.left, base.Bounds.right, client.right - base.ParentSize.cx);
        const auto [top, bottom] = place(HasAnchor(anchors, TAnchor::Top), HasAnchor(anchors, TAnchor::Bottom),
                                         base.Bounds.top, base.Bounds.bottom, client.bottom - base.ParentSize.cy);
        child->SetLayoutBounds({left, top, right, bottom});
    }
}

// ----- Bounds, placement, z-order and tab order -----

void TWidget::SetBounds(int pLeft, int pTop, int pWidth, int pHeight)
{
    Constrain(pWidth, pHeight);
    const RECT bounds{pLeft, pTop, pLeft + pWidth, pTop + pHeight};
    const bool sized = pWidth != Width() || pHeight != Height();
    const bool moved = !EqualRect(&bounds, &fBounds);
    fBounds = bounds;
    if (!fLayoutSetting)
        RecordAnchorBase();
    if (moved && fHandle) {
        const bool wasSetting = std::exchange(fSettingWindow, true);
        SetWindowPos(fHandle, nullptr, pLeft, pTop, pWidth, pHeight, SWP_NOZORDER | SWP_NOACTIVATE);
        fSettingWindow = wasSetting;
    }
    if (sized) {
        Realign();
        Resize();
    }
    if (moved && fParent && !fParent->fAligning && (fAlign != TAlign::None || sized))
        fParent->Realign();
}

RECT TWidget::ClientRect() const
{
    RECT rect{};
    if (fHandle && !fCreatingWindow) {
        GetClientRect(fHandle, &rect);
        return rect;
    }
    const RECT frame = NonClientFrame();
    rect.right = std::max(0L, Width() - frame.left - frame.right);
    rect.bottom = std::max(0L, Height() - frame.top - frame.bottom);
    return rect;
}

RECT TWidget::NonClientFrame() const
{
    return {};
}

void TWidget::SetClientSize(int pWidth, int pHeight)
{
    const RECT client = ClientRect();
    SetBounds(Left(), Top(), Width() - client.right + pWidth, Height() - client.bottom + pHeight);
}

POINT TWidget::ClientToScreen(POINT pPoint)
{
    ::ClientToScreen(Handle(), &pPoint);
    return pPoint;
}

POINT TWidget::ScreenToClient(POINT pPoint)
{
    ::ScreenToClient(Handle(), &pPoint);
    return pPoint;
}

void TWidget::SetAlign(TAlign pAlign)
{
    if (pAlign == fAlign)
        return;
    fAlign = pAlign;
    if (fParent)
        fParent->Realign();
}

void TWidget::SetAnchors(TAnchors pAnchors)
{
    fAnchors = pAnchors;
    RecordAnchorBase();
}

void TWidget::SetMargins(const TSpacing& pMargins)
{
    fMargins = pMargins;
    if (fParent && fAlign != TAlign::None)
        fParent->Realign();
}

void TWidget::SetPadding(const TSpacing& pPadding)
{
    fPadding = pPadding;
    Realign();
}

void TWidget::SetConstraints(const TSizeConstraints& pConstraints)
{
    fConstraints = pConstraints;
    SetBounds(Left(), Top(), Width(), Height());
}

void TWidget::Constrain(int& pWidth, int& pHeight) const noexcept
{
    if (fConstraints.MaxWidth > 0)
        pWidth = std::min(pWidth, fConstraints.MaxWidth);
    if (fConstraints.MaxHeight > 0)
        pHeight = std::min(pHeight, fConstraints.MaxHeight);
    pWidth = std::max(pWidth, fConstraints.MinWidth);
    pHeight = std::max(pHeight, fConstraints.MinHeight);
    pWidth = std::max(pWidth, 0);
    pHeight = std::max(pHeight, 0);
}

void TWidget::EnableAlign()
{
    if (fAlignDisabled > 0 && --fAlignDisabled == 0 && fAlignPending)
        Realign();
}

void TWidget::BringToFront()
{
    if (fHandle)
        SetWindowPos(fHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (fParent) {
        std::erase(fParent->fTabList, this);
        fParent->fTabList.insert(fParent->fTabList.begin(), this);
    }
}

void TWidget::SendToBack()
{
    if (fHandle)
        SetWindowPos(fHandle, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (fParent) {
        std::erase(fParent->fTabList, this);
        fParent->fTabList.push_back(this);
    }
}

int TWidget::TabOrder() const
{
    if (!fParent)
        return -1;
    const auto& list = fParent->fTabList;
    return static_cast<int>(std::ranges::find(list, this) - list.begin());
}

void TWidget::SetTabOrder(int pOrder)
{
    if (!fParent)
        return;
    auto& list = fParent->fTabList;
    std::erase(list, this);
    pOrder = std::clamp(pOrder, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pOrder, this);
    fParent->ApplyTabOrder();
}

void TWidget::ApplyTabOrder()
{
    HWND after = HWND_TOP;
    for (TWidget* child : fTabList) {
        if (!child->fHandle)
            continue;
        SetWindowPos(child->fHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = child->fHandle;
    }
}

void TWidget::SetTabStop(bool pTabStop)
{
    fTabStop = pTabStop;
    UpdateStyle(pTabStop ? WS_TABSTOP : 0, pTabStop ? 0 : WS_TABSTOP);
}

void TWidget::UpdateStyle(DWORD pSet, DWORD pClear, bool pExtended)
{
    if (!fHandle)
        return;
    const int index = pExtended ? GWL_EXSTYLE : GWL_STYLE;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(fHandle, index));
    const DWORD changed = (style & ~pClear) | pSet;
    if (changed != style) {
        SetWindowLongPtrW(fHandle, index, static_cast<LONG_PTR>(changed));
        SetWindowPos(fHandle, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
}

} // namespace zub
