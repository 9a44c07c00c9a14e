/*
 * Implements the label, the edit and the memo on top of the native STATIC and EDIT controls.
 * Setters store a value first, then send it to the window if there is one, or make the window
 * again where the style is fixed at creation. CreateParams turns the stored values into styles,
 * and WindowCreated sends those that need a message. Notifications come back as reflected
 * WM_COMMAND messages, which each WndProc turns into events.
 */
#include "platform/widgets/StdControls.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/ImageList.h"

namespace zub {

// ---- TLabel

TLabel::TLabel(std::wstring_view pCaption)
{
    fText = pCaption;
    SetParentColor(true);
    AdjustSize();
}

void TLabel::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"STATIC";
    pParams.NativeClass = true;
    // Without SS_NOTIFY a static control reports no clicks, and WndProc would have none to pass
    // on.
    pParams.Style |= SS_NOTIFY;
    pParams.ExStyle &= ~WS_EX_CONTROLPARENT;
    if (fWordWrap)
        pParams.Style |= fAlignment == TAlignment::Center  ? SS_CENTER
                         : fAlignment == TAlignment::Right ? SS_RIGHT
                                                           : SS_LEFT;
    else
        pParams.Style |= fAlignment == TAlignment::Center  ? SS_CENTER
                         : fAlignment == TAlignment::Right ? SS_RIGHT
                                                           : SS_LEFTNOWORDWRAP;
}

// The line-breaking style is chosen in CreateParams, so the window is made again. With wrapping
// on, the measurement keeps the width and only the height follows the text.
void TLabel::SetWordWrap(bool pWrap)
{
    fWordWrap = pWrap;
    RecreateWindow();
    AdjustSize();
}

void TLabel::SetAutoSize(bool pAutoSize)
{
    fAutoSize = pAutoSize;
    AdjustSize();
}

void TLabel::SetTransparent(bool pTransparent)
{
    fTransparent = pTransparent;
    Invalidate();
}

void TLabel::SetAlignment(TAlignment pAlignment)
{
    fAlignment = pAlignment;
    RecreateWindow();
}

// Measures the text as it is shown, without its mnemonic marks. A wrapped label with a width gets
// the height its lines need at that width; otherwise the text is measured as one piece.
SIZE TLabel::TextExtent() const
{
    const std::wstring text = Text();
    std::wstring shown;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the mark and keeps the character after it: "&Save && exit" becomes "Save & exit".
        // A lone "&" at the very end is kept.
        if (text[i] == L'&' && i + 1 < text.size())
            ++i;
        shown += text[i];
    }
    // Empty text is measured as a space, so that the label keeps the height of a line.
    if (!fWordWrap || Width() <= 0)
        return MeasureText(shown.empty() ? L" " : shown);
    // The screen's context serves here because the label may have no window yet.
    HDC dc = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, Font().Handle());
    RECT rect{0, 0, Width(), 0};
    // DT_NOPREFIX, because the marks are already gone and an "&" that is left is meant to be seen.
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return {Width(), rect.bottom};
}

void TLabel::AdjustSize()
{
    if (!fAutoSize)
        return;
    const SIZE size = TextExtent();
    SetBounds(Left(), Top(), size.cx, size.cy);
}

void TLabel::ChangeScale(int pMultiplier, int pDivisor)
{
    TWidget::ChangeScale(pMultiplier, pDivisor);
    AdjustSize();
}

void TLabel::FontChanged()
{
    TWidget::FontChanged();
    AdjustSize();
}

HBRUSH TLabel::ControlColor(HDC pDc)
{
    HBRUSH brush = TWidget::ControlColor(pDc);
    // The parent's brush paints the background, and the transparent mode keeps the text from
    // drawing a box behind its letters. Without a parent the label's own brush is used.
    if (fTransparent) {
        SetBkMode(pDc, TRANSPARENT);
        if (Parent())
            return Parent()->ColorBrush();
    }
    if (!Enabled())
        SetTextColor(pDc, GetSysColor(COLOR_GRAYTEXT));
    return brush;
}

void TLabel::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == STN_CLICKED)
            Click();
        else if (HIWORD(pMessage.WParam) == STN_DBLCLK)
            DblClick();
        return;
    }
    TWidget::WndProc(pMessage);
}

// ---- TEdit

TEdit::TEdit(std::wstring_view pText)
{
    fText = pText;
    SetTabStop(true);
    SetColor(cColorWindow);
    SetBounds(0, 0, 121, 23);
}

DWORD TEdit::EditStyle() const
{
    return ES_AUTOHSCROLL;
}

void TEdit::CreateParams(TCreateParams& pParams)
{
    TWidget::CreateParams(pParams);
    pParams.ClassName = L"EDIT";
    pParams.NativeClass = true;
    pParams.ExStyle = (pParams.ExStyle & ~WS_EX_CONTROLPARENT) | WS_EX_CLIENTEDGE;
    // Read-only is part of the style here, so WindowCreated has no message to send for it.
    pParams.Style |= EditStyle() | (fReadOnly ? ES_READONLY : 0);
}

// Sends the settings that have no window style. A length of zero leaves the control's own limit in
// place.
void TEdit::WindowCreated()
{
    if (fMaxLength > 0)
        SendMessageW(HandleIfAllocated(), EM_LIMITTEXT, static_cast<WPARAM>(fMaxLength), 0);
    if (!fTextHint.empty())
        SendMessageW(HandleIfAllocated(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(fTextHint.c_str()));
}

void TEdit::SetReadOnly(bool pReadOnly)
{
    fReadOnly = pReadOnly;
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETREADONLY, pReadOnly, 0);
}

void TEdit::SetMaxLength(int pLength)
{
    fMaxLength = pLength;
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_LIMITTEXT, static_cast<WPARAM>(pLength), 0);
}

void TEdit::SetTextHint(std::wstring pHint)
{
    fTextHint = std::move(pHint);
    // TRUE keeps the hint visible while the empty edit has the focus, until something is typed.
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(fTextHint.c_str()));
}

void TEdit::SelectAll()
{
    // From 0 to -1 is the control's way of selecting the whole text.
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_SETSEL, 0, -1);
}

void TEdit::ShowBalloonTip(std::wstring_view pTitle, std::wstring_view pText, int pIcon)
{
    // The structure takes null-terminated strings, which a view does not promise; the copies last
    // until SendMessageW returns.
    const std::wstring title(pTitle);
    const std::wstring text(pText);
    EDITBALLOONTIP tip{sizeof(tip), title.c_str(), text.c_str(), pIcon};
    SendMessageW(Handle(), EM_SHOWBALLOONTIP, 0, reinterpret_cast<LPARAM>(&tip));
}

void TEdit::HideBalloonTip()
{
    if (HandleAllocated())
        SendMessageW(HandleIfAllocated(), EM_HIDEBALLOONTIP, 0, 0);
}

void TEdit::TextChanged()
{
    // Without a window no EN_CHANGE comes; the program's change is announced as the user's would be.
    if (!HandleAllocated())
        Changed();
}

void TEdit::WndProc(TMessage& pMessage)
{
    if (pMessage.Msg == Reflected(WM_COMMAND)) {
        if (HIWORD(pMessage.WParam) == EN_CHANGE)
            Changed();
        return;
    }
    TWidget::WndProc(pMessage);
}

// Replaces the style of TEdit instead of adding to it, because ES_AUTOHSCROLL would stop a
// multi-line edit from wrapping. It returns, with a horizontal scroll bar, only when wrapping is
// off.
DWORD TMemo::EditStyle() const
{
    return ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL | (fWordWrap ? 0 : ES_AUTOHSCROLL | WS_HSCROLL);
}

void TMemo::SetWordWrap(bool pWrap)
{
    fWordWrap = pWrap;
    // An existing edit control does not take up a change of ES_AUTOHSCROLL, so a new window is
    // made with the new style.
    RecreateWindow();
}

} // namespace zub
