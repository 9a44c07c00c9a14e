/*
 * Shows balloon tips at edit fields and offers small helpers for focus, scaling and shift keys.
 * ShowEditBalloonTip builds an independent tip window and returns its handle; the single variant
 * keeps that handle and its owner in two file-wide variables, so that opening a tip for another
 * field closes the previous one. The two variables are changed together, without a lock.
 */
#include "ui/ControlRoutines.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/Form.h"

#include <cmath>

namespace zub {

namespace {

constexpr DWORD cBalloonStyle = WS_POPUP | TTS_BALLOON | TTS_NOPREFIX;
constexpr UINT cToolFlags = TTF_CENTERTIP | TTF_SUBCLASS | TTF_TRANSPARENT;

const HWND cNoTip = static_cast<HWND>(INVALID_HANDLE_VALUE);

HWND gTip = cNoTip;
TWidget* gTipOwner = nullptr;

bool FormIsActive(const TWidget& pControl)
{
    const TForm* form = pControl.ParentForm();
    return form && Application().ActiveForm() == form;
}

} // namespace

HWND ShowEditBalloonTip(TWidget& pEdit, std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon,
                        int pMaxWidth)
{
    const HWND edit = pEdit.Handle();
    const HWND tip = CreateWindowExW(0, TOOLTIPS_CLASSW, nullptr, cBalloonStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                     CW_USEDEFAULT, CW_USEDEFAULT, edit, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!tip)
        return cNoTip;
    SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // The copy gives a terminated, writable buffer, which the tool structure needs and a string
    // view does not promise.
    std::wstring text(pText);
    TOOLINFOW tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = cToolFlags;
    tool.hwnd = edit;
    tool.hinst = GetModuleHandleW(nullptr);
    tool.lpszText = text.data();
    GetClientRect(edit, &tool.rect);
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));

    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(Application().HintHidePause(), 0));
    // No initial delay: the balloon appears as soon as the pointer rests over the field, which the
    // cursor move below brings about.
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 0);
    SendMessageW(tip, TTM_SETDELAYTIME, TTDT_RESHOW, static_cast<LPARAM>(-1));
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, pMaxWidth);
    const std::wstring title(pTitle);
    SendMessageW(tip, TTM_SETTITLEW, static_cast<WPARAM>(pIcon), reinterpret_cast<LPARAM>(title.c_str()));

    POINT anchor{0, 0};
    ClientToScreen(edit, &anchor);
    RECT client{};
    GetClientRect(edit, &client);
    // The middle of the field, two pixels above its lower edge: for a client area of 200 by 21 the
    // offsets are 100 and 19. Staying inside matters, since the tool's rectangle is the client
    // area.
    anchor.x += (client.right - client.left) / 2;
    anchor.y += client.bottom - client.top - 2;
    // A form still being created has no window yet, and one being shown has no visible window yet: the focus
    // and the pointer stay where they are.
    if (const TForm* form = pEdit.ParentForm(); form && form->Showing()) {
        TrySetFocus(pEdit);
        // Focus may have been refused; the pointer is moved only if the field really has it.
        if (pEdit.Focused())
            SetCursorPos(anchor.x, anchor.y);
    }
    return tip;
}

void ShowSingleEditBalloonTip(TWidget& pEdit, std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon,
                              int pMaxWidth)
{
    // Nothing changes for a field that cannot take the focus or whose form is not the active one;
    // a tip already open elsewhere stays.
    if (!pEdit.CanFocus() || !FormIsActive(pEdit))
        return;
    // Repeated calls for the same field keep the open tip, including its old text;
    // HideEditBalloonTip has to come first to show a new one.
    if (gTipOwner == &pEdit)
        return;
    if (gTipOwner && gTip != cNoTip)
        SendMessageW(gTip, WM_CLOSE, 0, 0);
    gTip = ShowEditBalloonTip(pEdit, pTitle, pText, pIcon, pMaxWidth);
    gTipOwner = &pEdit;
    pEdit.Repaint();
}

// Closes the current tip whichever field owns it; pEdit is just the control repainted.
void HideEditBalloonTip(TWidget& pEdit)
{
    if (gTip != cNoTip)
        SendMessageW(gTip, WM_CLOSE, 0, 0);
    gTip = cNoTip;
    gTipOwner = nullptr;
    pEdit.Repaint();
}

HWND CurrentBalloonTip() noexcept
{
    return gTip;
}

TWidget* CurrentBalloonTipOwner() noexcept
{
    return gTipOwner;
}

void TrySetFocus(TWidget& pControl)
{
    if (pControl.CanFocus() && FormIsActive(pControl))
        pControl.SetFocus();
}

int ScaleForPixelsPerInch(int pValue, int pPixelsPerInch)
{
    // Under the default rounding mode halves go to the even number: 10 at 120 pixels per inch is
    // 12.5 and gives 12, while 5 at 144 is 7.5 and gives 8.
    return static_cast<int>(std::nearbyint(pPixelsPerInch / 96.0 * pValue));
}

int ScaleForDpi(const TWidget*, int pValue)
{
    const HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ScaleForPixelsPerInch(pValue, pixelsPerInch);
}

// The order is fixed and each name ends with a semicolon, the last too: Ctrl with Alt gives
// "Alt;Ctrl;", and no key gives an empty text.
std::wstring ShiftStateToText(TShiftState pShift)
{
    std::wstring text;
    if (HasShift(pShift, TShift::Alt))
        text += L"Alt;";
    if (HasShift(pShift, TShift::Shift))
        text += L"Shift;";
    if (HasShift(pShift, TShift::Ctrl))
        text += L"Ctrl;";
    return text;
}

} // namespace zub
