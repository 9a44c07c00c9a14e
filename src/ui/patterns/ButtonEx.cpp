/*
 * Draws a push button whose caption alignment and wrapping live in the window style, and which can
 * shrink or grow to fit its caption. The fields hold the wanted state. ButtonStyle turns them into
 * style bits when a window is made, while the setters patch the bits of a window that already
 * exists and repaint it. Caption and font changes go to the base class first and then measure
 * again if automatic sizing is on.
 */
#include "ui/patterns/ButtonEx.h"

#include "foundation/core/Exceptions.h"

#include <cstdlib>

namespace zub {

namespace {

// BS_CENTER is BS_LEFT and BS_RIGHT together, so the three form one two-bit field. The field must
// be cleared before a new value is set: adding BS_RIGHT to BS_LEFT would centre the caption.
constexpr DWORD cAlignmentBits = BS_LEFT | BS_RIGHT | BS_CENTER;

DWORD AlignmentStyle(TAlignment pAlign)
{
    switch (pAlign) {
    case TAlignment::taLeftJustify:
        return BS_LEFT;
    case TAlignment::taRightJustify:
        return BS_RIGHT;
    case TAlignment::taCenter:
        return BS_CENTER;
    }
    throw EUnknownEnumException(L"TAlignment", static_cast<uint32_t>(pAlign));
}

} // namespace

TButtonEx::TButtonEx(std::wstring_view pCaption, TNotifyEvent pOnClick) : TButton(pCaption, std::move(pOnClick)) {}

DWORD TButtonEx::ButtonStyle() const
{
    // Applied again whenever the window is made anew.
    DWORD style = (TButton::ButtonStyle() & ~cAlignmentBits) | AlignmentStyle(fTextAlign);
    if (fWordWrap)
        style |= BS_MULTILINE;
    return style;
}

void TButtonEx::SetTextAlign(TAlignment pAlign)
{
    const DWORD wanted = AlignmentStyle(pAlign); // raises for a value outside the enumeration
    if (pAlign == fTextAlign)
        return;
    // Before the window exists the style is given when it is made (ButtonStyle).
    if (HWND window = HandleIfAllocated()) {
        const DWORD style = static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE));
        SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>((style & ~AlignmentStyle(fTextAlign)) | wanted));
        InvalidateRect(window, nullptr, TRUE);
    }
    fTextAlign = pAlign;
}

void TButtonEx::SetWordWrap(bool pWrap)
{
    fWordWrap = pWrap;
    if (HWND window = HandleIfAllocated()) {
        const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
        SetWindowLongPtrW(window, GWL_STYLE, pWrap ? (style | BS_MULTILINE) : (style & ~BS_MULTILINE));
        InvalidateRect(window, nullptr, TRUE);
    }
}

// Turning it on measures at once, even when it was on already; TextChanged and FontChanged rely on
// that. Turning it off leaves the present size.
void TButtonEx::SetAutoSize(bool pAutoSize)
{
    fAutoSize = pAutoSize;
    if (pAutoSize) {
        const SIZE size = CanAutoSize(Width(), Height());
        SetBounds(Left(), Top(), size.cx, size.cy);
    }
}

void TButtonEx::TextChanged()
{
    TButton::TextChanged();
    if (fAutoSize)
        SetAutoSize(true);
}

void TButtonEx::FontChanged()
{
    TButton::FontChanged();
    if (fAutoSize)
        SetAutoSize(true);
}

SIZE TButtonEx::CanAutoSize(int pWidth, int pHeight)
{
    LOGFONTW font{};
    GetObjectW(Font().Handle(), sizeof font, &font);
    // A font height of -15 gives 15 / 5 + 8 = 11 pixels, taken off the space for the text and
    // added again to the result.
    const int margin = std::abs(font.lfHeight) / 5 + 8;
    HWND window = HandleIfAllocated();
    // Without a window this is the screen's DC, so the caption can be measured early. If no DC
    // comes, bounds stays as it is and the result is pWidth x pHeight, raised to the minimum size.
    HDC dc = GetDC(window);
    RECT bounds{0, 0, pWidth - margin, pHeight - margin};
    if (dc) {
        HGDIOBJ previous = SelectObject(dc, Font().Handle());
        const std::wstring caption = Text();
        // DT_CALCRECT draws nothing and only adapts bounds. With DT_WORDBREAK the given width is
        // kept for wrapping and the height grows; without it the width follows the longest line.
        DrawTextW(dc, caption.c_str(), static_cast<int>(caption.size()), &bounds,
                  DT_CALCRECT | (fWordWrap ? DT_WORDBREAK : 0));
        // The font must leave the DC before the DC is released.
        SelectObject(dc, previous);
        ReleaseDC(window, dc);
    }
    const TSizeConstraints& constraints = Constraints();
    return SIZE{std::max<LONG>(bounds.right - bounds.left + margin, constraints.MinWidth),
                std::max<LONG>(bounds.bottom - bounds.top + margin, constraints.MinHeight)};
}

} // namespace zub
