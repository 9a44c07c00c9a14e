// The layout of a control's children: docking to the edges in the order the children were placed, then the
// anchored ones, which keep their distances to the anchored edges of the parent (or stay centred without any).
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

} // namespace zub
