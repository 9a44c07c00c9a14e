// A control's state and looks: visibility, enabling, text, font and colour (inherited from the parent while
// ParentFont and ParentColor are set), scaling to a resolution, text measuring and repainting.
#include "platform/widgets/Widget.h"

#include "platform/widgets/Form.h"

namespace zub {

void TWidget::SetVisible(bool pVisible)
{
    if (pVisible == fVisible)
        return;
    fVisible = pVisible;
    VisibleChanged();
}

void TWidget::VisibleChanged()
{
    if (fHandle)
        ShowWindow(fHandle, fVisible ? SW_SHOWNA : SW_HIDE);
    else if (fVisible && fParent && fParent->HandleAllocated())
        CreateWindowHandle();
    if (fParent)
        fParent->Realign();
}

bool TWidget::Showing() const
{
    if (fHandle)
        return IsWindowVisible(fHandle) != FALSE;
    return false;
}

void TWidget::SetEnabled(bool pEnabled)
{
    if (pEnabled == fEnabled)
        return;
    fEnabled = pEnabled;
    EnabledChanged();
}

void TWidget::EnabledChanged()
{
    if (fHandle)
        EnableWindow(fHandle, fEnabled);
}

std::wstring TWidget::Text() const
{
    if (!fHandle)
        return fText;
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(fHandle)), L'\0');
    if (!text.empty())
        text.resize(static_cast<size_t>(GetWindowTextW(fHandle, text.data(), static_cast<int>(text.size() + 1))));
    return text;
}

void TWidget::SetText(std::wstring_view pText)
{
    if (pText == Text())
        return;
    fText = pText;
    if (fHandle)
        SetWindowTextW(fHandle, fText.c_str());
    TextChanged();
}

const TFont& TWidget::Font() const
{
    if (fParentFont && fParent)
        return fParent->Font();
    return fFont;
}

void TWidget::SetFont(const TFont& pFont)
{
    const TFont previous = Font(); // keeps the old font object alive while the children switch
    fFont = pFont;
    fParentFont = false;
    FontChanged();
}

void TWidget::SetParentFont(bool pParentFont)
{
    if (pParentFont == fParentFont)
        return;
    if (!pParentFont)
        fFont = Font();
    fParentFont = pParentFont;
    FontChanged();
}

void TWidget::FontChanged()
{
    PropagateFont();
}

void TWidget::PropagateFont()
{
    if (fHandle)
        SendMessageW(fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), TRUE);
    for (TWidget* child : fChildren)
        if (child->fParentFont)
            child->FontChanged();
}

TColor TWidget::Color() const
{
    if (fParentColor && fParent)
        return fParent->Color();
    return fColor;
}

void TWidget::SetColor(TColor pColor)
{
    fColor = pColor;
    fParentColor = false;
    PropagateColor();
}

void TWidget::SetParentColor(bool pParentColor)
{
    if (pParentColor == fParentColor)
        return;
    if (!pParentColor)
        fColor = Color();
    fParentColor = pParentColor;
    PropagateColor();
}

void TWidget::PropagateColor()
{
    ColorChanged();
    for (TWidget* child : fChildren)
        if (child->fParentColor)
            child->PropagateColor();
}

HBRUSH TWidget::ColorBrush() const
{
    const TColor color = Color();
    if (color & cSystemColorFlag)
        return GetSysColorBrush(static_cast<int>(color & 0xFF));
    if (color != fBrushColor || !fBrush) {
        fBrush.Reset(CreateSolidBrush(ColorToRgb(color, GetSysColor(COLOR_BTNFACE))));
        fBrushColor = color;
    }
    return static_cast<HBRUSH>(fBrush.Get());
}

void TWidget::SetComposited(bool pComposited)
{
    fComposited = pComposited;
    UpdateStyle(pComposited ? WS_EX_COMPOSITED : 0, pComposited ? 0 : WS_EX_COMPOSITED, true);
}

int TWidget::CurrentPpi() const
{
    const TWidget* top = this;
    while (top->fParent)
        top = top->fParent;
    return top->fPpi;
}

int TWidget::ScaleForPpi(int pValue) const
{
    return MulDiv(pValue, CurrentPpi(), 96);
}

void TWidget::ChangeScale(int pMultiplier, int pDivisor)
{
    if (pMultiplier == pDivisor)
        return;
    const auto scale = [&](auto pValue) { return MulDiv(static_cast<int>(pValue), pMultiplier, pDivisor); };
    const auto scaleSpacing = [&](TSpacing& pSpacing) {
        pSpacing = {scale(pSpacing.Left), scale(pSpacing.Top), scale(pSpacing.Right), scale(pSpacing.Bottom)};
    };
    DisableAlign();
    scaleSpacing(fMargins);
    scaleSpacing(fPadding);
    fConstraints = {scale(fConstraints.MinWidth), scale(fConstraints.MinHeight), scale(fConstraints.MaxWidth),
                    scale(fConstraints.MaxHeight)};
    if (!fParentFont)
        fFont.Scale(pMultiplier, pDivisor);
    if (fParent) {
        const RECT base = fAnchorBase.Bounds;
        const SIZE parentSize = fAnchorBase.ParentSize;
        const bool known = fAnchorBase.Known;
        fLayoutSetting = true;
        SetBounds(scale(Left()), scale(Top()), scale(Width()), scale(Height()));
        fLayoutSetting = false;
        fAnchorBase = {{scale(base.left), scale(base.top), scale(base.right), scale(base.bottom)},
                       {scale(parentSize.cx), scale(parentSize.cy)},
                       known};
    }
    for (TWidget* child : fChildren)
        child->ChangeScale(pMultiplier, pDivisor);
    if (!fParentFont)
        PropagateFont();
    EnableAlign();
    Realign();
}

SIZE TWidget::MeasureText(std::wstring_view pText) const
{
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font().Handle());
    RECT rect{0, 0, 0, 0};
    DrawTextW(dc, pText.data(), static_cast<int>(pText.size()), &rect, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void TWidget::Invalidate()
{
    if (fHandle)
        InvalidateRect(fHandle, nullptr, TRUE);
}

void TWidget::Update()
{
    if (fHandle)
        UpdateWindow(fHandle);
}

void TWidget::Repaint()
{
    if (fHandle)
        RedrawWindow(fHandle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
}

} // namespace zub
