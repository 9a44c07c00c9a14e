/*
 * Turns a form's settings into a window and runs its life: made on demand, placed and shown,
 * closed or run modally, and rescaled when the resolution changes. CreateParams derives the styles
 * and the owner from the fields, and WindowCreated finishes what needs an existing window. Outside
 * a modal run, Close asks the handlers and acts at once; inside one it only sets fModalResult,
 * which the loop in ShowModal notices and hands to CloseModal. Window messages arrive through
 * WndProc, which leads back into these same methods.
 */
#include "platform/widgets/Form.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"
#include "platform/widgets/Action.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MenuBar.h"

#include <windowsx.h>

#include <algorithm>

namespace zub {

namespace {

constexpr wchar_t cCannotMakeModal[] = L"Cannot make a visible window modal";

int SystemPpi()
{
    HDC screen = GetDC(nullptr);
    const int ppi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return ppi > 0 ? ppi : 96;
}

} // namespace

TForm::TForm()
{
    fVisible = false;
    SetParentFont(false);
    TWidget::SetFont(TFont::Desktop(96));
    SetBounds(0, 0, 640, 480);
    Application().FormCreated(*this);
}

TForm::~TForm()
{
    if (fOnDestroy) {
        // A destructor must not let an exception out, as that would end the program, so a failing
        // handler is reported here and destruction goes on.
        try {
            fOnDestroy(*this);
        } catch (...) {
            Application().HandleException(std::current_exception());
        }
    }
    Application().FormDestroyed(*this);
}

void TForm::EnsureCreated()
{
    if (fCreated)
        return;
    // Set before the handler runs, so a handler that shows the form or makes its window does not
    // start itself again. A handler that throws is not run a second time either.
    fCreated = true;
    DoCreate();
}

void TForm::DoCreate()
{
    if (fOnCreate)
        fOnCreate(*this);
}

DWORD TForm::WindowStyle() const noexcept
{
    DWORD style = WS_CLIPCHILDREN;
    switch (fBorderStyle) {
    case TBorderStyle::None:
        style |= WS_POPUP;
        break;
    case TBorderStyle::Single:
    case TBorderStyle::ToolWindow:
        style |= WS_CAPTION | WS_BORDER;
        break;
    case TBorderStyle::Sizeable:
    case TBorderStyle::SizeToolWin:
        style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case TBorderStyle::Dialog:
        style |= WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        break;
    }
    // Without the system menu icon the minimise and maximise icons have no effect, because Windows
    // needs WS_SYSMENU for those boxes.
    if (fBorderStyle != TBorderStyle::None && HasBorderIcon(fBorderIcons, TBorderIcon::SystemMenu)) {
        style |= WS_SYSMENU;
        const bool canMinMax = fBorderStyle == TBorderStyle::Single || fBorderStyle == TBorderStyle::Sizeable;
        if (canMinMax && HasBorderIcon(fBorderIcons, TBorderIcon::Minimize))
            style |= WS_MINIMIZEBOX;
        if (canMinMax && HasBorderIcon(fBorderIcons, TBorderIcon::Maximize))
            style |= WS_MAXIMIZEBOX;
    }
    return style;
}

DWORD TForm::WindowExStyle() const noexcept
{
    // Lets the search for the next tab stop descend into child windows, which FocusFirstControl
    // and WM_ACTIVATE rely on.
    DWORD style = WS_EX_CONTROLPARENT;
    if (fBorderStyle == TBorderStyle::Dialog)
        style |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
    if (fBorderStyle == TBorderStyle::ToolWindow || fBorderStyle == TBorderStyle::SizeToolWin)
        style |= WS_EX_TOOLWINDOW;
    if (fFormStyle == TFormStyle::StayOnTop)
        style |= WS_EX_TOPMOST;
    if (fTransparentColor)
        style |= WS_EX_LAYERED;
    if (HasBorderIcon(fBorderIcons, TBorderIcon::Help) && fBorderStyle == TBorderStyle::Dialog)
        style |= WS_EX_CONTEXTHELP;
    if (Application().MainForm() == this)
        style |= WS_EX_APPWINDOW;
    return style;
}

void TForm::CreateParams(TCreateParams& pParams)
{
    pParams.ClassName = fWindowClassName;
    pParams.Style = WindowStyle();
    pParams.ExStyle = WindowExStyle();
    pParams.ClassStyle = CS_DBLCLKS;
    pParams.Icon = fIcon ? fIcon : Application().Icon();
    if (ParentWindow()) {
        // WS_POPUP and WS_CHILD exclude each other, so the popup bit goes when the form is
        // embedded in a parent.
        pParams.Style = (pParams.Style & ~WS_POPUP) | WS_CHILD;
        return;
    }
    // For a window that is not a child, the parent handle names its owner. The order is the popup
    // parent, then the main form if it has a window, then, for a modal form only, the active form.
    // If none applies the window has no owner.
    HWND owner = fPopupParent;
    TForm* main = Application().MainForm();
    if (!owner && main && main != this && main->HandleAllocated())
        owner = main->HandleIfAllocated();
    if (!owner && fModal) {
        if (TForm* active = Application().ActiveForm(); active && active != this && active->HandleAllocated())
            owner = active->HandleIfAllocated();
    }
    pParams.ParentWindow = owner;
}

// Adjusting an empty rectangle yields the frame alone, with left and top negative: {-8, -31, 8, 8}
// is returned as the thicknesses {8, 31, 8, 8}. No menu is counted.
RECT TForm::NonClientFrame() const
{
    RECT rect{0, 0, 0, 0};
    AdjustWindowRectExForDpi(&rect, WindowStyle(), FALSE, WindowExStyle(), static_cast<UINT>(CurrentPpi()));
    return {-rect.left, -rect.top, rect.right, rect.bottom};
}

void TForm::WindowCreated()
{
    EnsureCreated();
    ApplyTransparency();
    // Forms share a window class, which keeps the icon of the first form made: one shown before the program had
    // set its icon would leave the system's default to all others. A dialog frame shows none.
    if (HICON icon = fIcon ? fIcon : Application().Icon();
        icon && fBorderStyle != TBorderStyle::Dialog &&
        reinterpret_cast<HICON>(GetClassLongPtrW(HandleIfAllocated(), GCLP_HICON)) != icon) {
        SendMessageW(HandleIfAllocated(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
        SendMessageW(HandleIfAllocated(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon));
    }
    // A form scaled to a chosen resolution before it had a window keeps it; others follow their monitor.
    if (fScaled && !ParentWindow() && !fPpiChosen) {
        UINT ppi = GetDpiForWindow(HandleIfAllocated());
        // GetDpiForWindow answers 0 on failure, and scaling by that would be refused, so the
        // system resolution stands in.
        if (ppi == 0)
            ppi = static_cast<UINT>(SystemPpi());
        if (static_cast<int>(ppi) != CurrentPpi())
            ScaleToPpi(static_cast<int>(ppi));
    }
}

// The colour key belongs to the window, not the form, so it is set again for each new window as
// well as when the setting changes. With LWA_COLORKEY alone the alpha argument of 0 is ignored.
void TForm::ApplyTransparency()
{
    if (fTransparentColor && HandleAllocated())
        SetLayeredWindowAttributes(HandleIfAllocated(), ColorToRgb(fTransparentColorValue), 0, LWA_COLORKEY);
}

void TForm::SetBorderStyle(TBorderStyle pStyle)
{
    if (pStyle == fBorderStyle)
        return;
    fBorderStyle = pStyle;
    // CreateParams reads the border style only while a window is being made, so an existing window
    // is replaced.
    RecreateWindow();
}

void TForm::SetBorderIcons(TBorderIcons pIcons)
{
    if (pIcons == fBorderIcons)
        return;
    fBorderIcons = pIcons;
    RecreateWindow();
}

void TForm::SetFormStyle(TFormStyle pStyle)
{
    fFormStyle = pStyle;
    // Windows changes the topmost state of an existing window only through SetWindowPos. A form
    // without a window gets it from WindowExStyle later.
    if (HandleAllocated())
        SetWindowPos(HandleIfAllocated(), pStyle == TFormStyle::StayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

TWindowState TForm::WindowState() const
{
    // The live window is asked first because the user can minimise or maximise it without
    // fWindowState being updated.
    if (HWND window = HandleIfAllocated()) {
        if (IsIconic(window))
            return TWindowState::Minimized;
        if (IsZoomed(window))
            return TWindowState::Maximized;
        return TWindowState::Normal;
    }
    return fWindowState;
}

void TForm::SetWindowState(TWindowState pState)
{
    fWindowState = pState;
    if (HandleAllocated() && Visible()) {
        // Indexed by the value of TWindowState, so the entries must stay in the order normal,
        // minimised, maximised. While the form is hidden the state is only stored, and SetVisible
        // applies it.
        static constexpr int cCommands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        ShowWindow(HandleIfAllocated(), cCommands[static_cast<int>(pState)]);
    }
}

void TForm::SetTransparentColor(bool pOn, TColor pColor)
{
    fTransparentColor = pOn;
    fTransparentColorValue = pColor;
    // The layered style has to be in place before ApplyTransparency, since
    // SetLayeredWindowAttributes fails on a window without it.
    UpdateStyle(pOn ? WS_EX_LAYERED : 0, pOn ? 0 : WS_EX_LAYERED, true);
    ApplyTransparency();
}

void TForm::SetIcon(HICON pIcon)
{
    // The handle is kept as given, not copied, so it must stay valid for as long as the form uses
    // it.
    fIcon = pIcon;
    if (HandleAllocated()) {
        SendMessageW(HandleIfAllocated(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(pIcon));
        SendMessageW(HandleIfAllocated(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(pIcon));
    }
}

void TForm::SetVisible(bool pVisible)
{
    // A request to show is skipped only if the window is really on screen; the flag alone may be
    // set while no window exists yet.
    if (pVisible == Visible() && (!pVisible || (HandleAllocated() && IsWindowVisible(HandleIfAllocated()))))
        return;
    fVisible = pVisible;
    if (pVisible) {
        EnsureCreated();
        HandleNeeded();
        // Placement waits for the window, because making it may rescale the form and its owner can
        // be queried only then.
        if (!fShownOnce) {
            fShownOnce = true;
            PlaceOnFirstShow();
        }
        fBeingShown = true;
        const TScopeGuard shown([this] { fBeingShown = false; });
        // The handler runs before the window appears, so its changes to size, state or content are
        // in the first picture the user sees.
        DoShow();
        if (!Visible())
            return; // the show handler hid it again
        static constexpr int cCommands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(HandleIfAllocated(), cCommands[static_cast<int>(fWindowState)]);
        FocusFirstControl();
    } else {
        DoHide();
        if (HandleAllocated())
            ShowWindow(HandleIfAllocated(), SW_HIDE);
    }
}

void TForm::FocusFirstControl()
{
    if (fActiveControl && fActiveControl->CanFocus() && fActiveControl->HandleAllocated()) {
        fActiveControl->SetFocus();
        return;
    }
    if (HWND first = GetNextDlgTabItem(HandleIfAllocated(), nullptr, FALSE))
        ::SetFocus(first);
}

void TForm::PlaceOnFirstShow()
{
    RECT area{};
    switch (fPosition) {
    case TFormPosition::Designed:
        return;
    case TFormPosition::ScreenCenter:
        area = Application().PrimaryMonitor().WorkArea;
        break;
    case TFormPosition::MainFormCenter:
    case TFormPosition::OwnerFormCenter: {
        TForm* main = Application().MainForm();
        HWND owner = fPosition == TFormPosition::OwnerFormCenter ? GetWindow(HandleIfAllocated(), GW_OWNER) : nullptr;
        if (!owner && main && main != this && main->HandleAllocated())
            owner = main->HandleIfAllocated();
        // A hidden owner gives no useful place to centre on, so the primary monitor's work area is
        // used instead.
        if (owner && IsWindowVisible(owner))
            GetWindowRect(owner, &area);
        else
            area = Application().PrimaryMonitor().WorkArea;
        break;
    }
    }
    // Centres the form in the area: 640 by 480 in a work area of 1920 by 1040 at the origin lands
    // at 640, 280.
    RECT bounds{area.left + (area.right - area.left - Width()) / 2, area.top + (area.bottom - area.top - Height()) / 2,
                0, 0};
    bounds.right = bounds.left + Width();
    bounds.bottom = bounds.top + Height();
    // Centred on a window near the screen's edge, or taller than the screen at a high resolution, the form would put
    // its caption out of reach: it stays within the work area of the monitor it lands on, shrunk when larger.
    MONITORINFO monitor{.cbSize = sizeof(MONITORINFO)};
    if (GetMonitorInfoW(MonitorFromRect(&bounds, MONITOR_DEFAULTTONEAREST), &monitor)) {
        const RECT& work = monitor.rcWork;
        const int width = std::min<int>(Width(), work.right - work.left);
        const int height = std::min<int>(Height(), work.bottom - work.top);
        // The size was limited first, so the upper bound is never below the lower one, as
        // std::clamp requires. A form 640 wide at left 1500 in a work area ending at 1920 moves to
        // 1280.
        bounds.left = std::clamp<int>(bounds.left, work.left, work.right - width);
        bounds.top = std::clamp<int>(bounds.top, work.top, work.bottom - height);
        bounds.right = bounds.left + width;
        bounds.bottom = bounds.top + height;
    }
    SetBounds(bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top);
}

void TForm::DoShow()
{
    if (fOnShow)
        fOnShow(*this);
}

void TForm::DoHide()
{
    if (fOnHide)
        fOnHide(*this);
}

void TForm::DoClose(TCloseAction& pAction)
{
    if (fOnClose)
        fOnClose(*this, pAction);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (fOnCloseQuery)
        fOnCloseQuery(*this, canClose);
    return canClose;
}

void TForm::Close()
{
    if (fClosing)
        return;
    // A modal form is not closed here: the result ends the wait in ShowModal, whose loop then asks
    // CloseQuery through CloseModal.
    if (fModal) {
        fModalResult = mrCancel;
        return;
    }
    if (!CloseQuery())
        return;
    // Stops a close handler that calls Close from starting a second round. It is cleared on both
    // ways out of DoClose, or the form could never be closed again.
    fClosing = true;
    TCloseAction action = Application().MainForm() == this ? TCloseAction::Free : TCloseAction::Hide;
    try {
        DoClose(action);
    } catch (...) {
        fClosing = false;
        throw;
    }
    fClosing = false;
    switch (action) {
    case TCloseAction::None:
        return;
    case TCloseAction::Hide:
        Hide();
        return;
    case TCloseAction::Minimize:
        SetWindowState(TWindowState::Minimized);
        return;
    case TCloseAction::Free:
        // Closing the main form ends the program: it asks the application to terminate and hides,
        // rather than being released here.
        if (Application().MainForm() == this) {
            Application().Terminate();
            Hide();
        } else if (Owner()) {
            Release();
        } else {
            Hide();
            // A form of the application's (CreateForm) has no owner control but is freed all the same.
            Application().ReleaseForm(*this);
        }
        return;
    }
}

// Lets the handlers veto the end of a modal run. Resetting the result to mrNone keeps the loop in
// ShowModal going; any close action other than None lets it end, and ShowModal itself hides the
// form.
void TForm::CloseModal()
{
    if (!CloseQuery()) {
        fModalResult = mrNone;
        return;
    }
    TCloseAction action = TCloseAction::Hide;
    DoClose(action);
    if (action == TCloseAction::None)
        fModalResult = mrNone;
}

TModalResult TForm::ShowModal()
{
    // A form that is already visible, disabled or running modally is refused, before any state has
    // changed.
    if (Visible() || !Enabled() || fModal)
        throw EListError(cCannotMakeModal);
    EnsureCreated();
    // A control still holding the mouse would go on receiving its input while the modal form is
    // open.
    if (GetCapture())
        ReleaseCapture();
    HWND previousFocus = GetFocus();
    HWND previousActive = GetActiveWindow();
    Application().ModalStarted();
    // Must precede the making of the window, because CreateParams reads it when choosing the
    // owner.
    fModal = true;
    fModalResult = mrNone;
    // The owner is chosen when the window is made: made again so that the active form owns the dialog.
    if (HandleAllocated() && !fPopupParent)
        RecreateWindow();
    TDisabledWindows disabled;
    try {
        // The window has to exist before the others are disabled, as its handle is passed to
        // DisableTaskWindows.
        HandleNeeded();
        disabled = Application().DisableTaskWindows(HandleIfAllocated());
        Show();
        SetActiveWindow(HandleIfAllocated());
        while (fModalResult == mrNone) {
            Application().HandleMessage();
            // When the program is ending, the run stops as cancelled without asking CloseModal, so
            // no handler can hold it up.
            if (Application().Terminated()) {
                fModalResult = mrCancel;
                break;
            }
            if (fModalResult != mrNone)
                CloseModal();
        }
    } catch (...) {
        fModal = false;
        disabled.Restore();
        Hide();
        Application().ModalFinished();
        throw;
    }
    fModal = false;
    // The other windows are enabled before this one is hidden. Windows cannot activate a disabled
    // window, so with the opposite order it could bring another program to the front.
    disabled.Restore();
    // The handles were noted before the loop, and their windows may have been destroyed while it
    // ran.
    if (previousActive && IsWindow(previousActive))
        SetActiveWindow(previousActive);
    Hide();
    if (previousFocus && IsWindow(previousFocus))
        ::SetFocus(previousFocus);
    Application().ModalFinished();
    return fModalResult;
}

void TForm::BringToForeground()
{
    HWND window = Handle();
    // SetForegroundWindow does not restore a minimised window, so that is done first.
    if (IsIconic(window))
        ShowWindow(window, SW_RESTORE);
    SetForegroundWindow(window);
}

void TForm::ScaleToPpi(int pPixelsPerInch)
{
    const int current = CurrentPpi();
    if (pPixelsPerInch == current || pPixelsPerInch <= 0)
        return;
    // Remembers a resolution chosen before the window exists, so that WindowCreated does not
    // replace it with the monitor's.
    if (!HandleAllocated())
        fPpiChosen = true;
    // Holds back the layout while children, font and size change one after another; a single
    // Realign at the end then sees consistent values.
    DisableAlign();
    const RECT client = ClientRect();
    SetScalePpi(pPixelsPerInch);
    for (TWidget* child : Children())
        child->ChangeScale(pPixelsPerInch, current);
    TFont font = Font();
    font.Scale(pPixelsPerInch, current);
    SetFont(font);
    TSizeConstraints constraints = Constraints();
    // A limit of 0 stays 0 and so still means no limit.
    constraints = {
        MulDiv(constraints.MinWidth, pPixelsPerInch, current), MulDiv(constraints.MinHeight, pPixelsPerInch, current),
        MulDiv(constraints.MaxWidth, pPixelsPerInch, current), MulDiv(constraints.MaxHeight, pPixelsPerInch, current)};
    SetConstraints(constraints);
    // The client area is scaled, not the outer size, as the frame does not grow in proportion.
    // From 96 to 144, a client area of 640 by 480 becomes 960 by 720.
    SetClientSize(MulDiv(client.right, pPixelsPerInch, current), MulDiv(client.bottom, pPixelsPerInch, current));
    EnableAlign();
    Realign();
}

void TForm::WndProc(TMessage& pMessage)
{
    switch (pMessage.Msg) {
    case WM_CLOSE:
        // The message is not passed on, because the default handling would destroy the window
        // whatever the close handlers decided.
        Close();
        return;
    case WM_COMMAND:
        // Takes commands that carry no control, or a window that FromHandle does not know, such as
        // those the dialog keys Esc and Enter produce. BN_CLICKED is 0, so an accelerator, which
        // has 1 in the high word, is not taken for a click.
        if (pMessage.LParam == 0 || !FromHandle(reinterpret_cast<HWND>(pMessage.LParam))) {
            const WORD id = LOWORD(pMessage.WParam);
            if (id == IDCANCEL && HIWORD(pMessage.WParam) == BN_CLICKED) {
                if (fCancelButton && fCancelButton->Enabled() && fCancelButton->Visible())
                    fCancelButton->Click();
                return;
            }
            if (id == IDOK && HIWORD(pMessage.WParam) == BN_CLICKED) {
                if (fDefaultButton && fDefaultButton->Enabled() && fDefaultButton->Visible())
                    fDefaultButton->Click();
                return;
            }
        }
        break;
    case DM_GETDEFID:
        // Answers the dialog manager's question which button Enter presses. A button that is
        // hidden, disabled or without a window is not offered.
        if (fDefaultButton && fDefaultButton->HandleAllocated() && fDefaultButton->Enabled() &&
            fDefaultButton->Visible()) {
            pMessage.Result = MAKELRESULT(GetDlgCtrlID(fDefaultButton->HandleIfAllocated()), DC_HASDEFID);
            return;
        }
        pMessage.Result = 0;
        return;
    case DM_SETDEFID:
        // Accepted without effect: the default button remains the one in fDefaultButton.
        pMessage.Result = TRUE;
        return;
    case WM_ACTIVATE:
        if (LOWORD(pMessage.WParam) == WA_INACTIVE) {
            if (fOnDeactivate)
                fOnDeactivate(*this);
        } else {
            Application().FormActivated(this);
            if (fOnActivate)
                fOnActivate(*this);
            // Returning here skips the default handling, which would put the focus on the form's
            // own window instead of a control.
            if (fActiveControl && fActiveControl->HandleAllocated() && fActiveControl->CanFocus()) {
                ::SetFocus(fActiveControl->HandleIfAllocated());
                pMessage.Result = 0;
                return;
            }
            if (HWND first = GetNextDlgTabItem(HandleIfAllocated(), nullptr, FALSE)) {
                ::SetFocus(first);
                pMessage.Result = 0;
                return;
            }
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(pMessage.LParam);
        const TSizeConstraints& limits = Constraints();
        // Only limits above 0 are written, so the system's own values stand for the rest.
        if (limits.MinWidth > 0)
            info->ptMinTrackSize.x = limits.MinWidth;
        if (limits.MinHeight > 0)
            info->ptMinTrackSize.y = limits.MinHeight;
        if (limits.MaxWidth > 0)
            info->ptMaxTrackSize.x = limits.MaxWidth;
        if (limits.MaxHeight > 0)
            info->ptMaxTrackSize.y = limits.MaxHeight;
        pMessage.Result = 0;
        return;
    }
    case WM_DPICHANGED: {
        if (fScaled)
            ScaleToPpi(HIWORD(pMessage.WParam));
        const auto* suggested = reinterpret_cast<const RECT*>(pMessage.LParam);
        // Only the position is taken from the suggested rectangle. The size is the one ScaleToPpi
        // worked out, or the old one if the form does not scale.
        SetBounds(suggested->left, suggested->top, Width(), Height());
        pMessage.Result = 0;
        return;
    }
    default:
        break;
    }
    TWidget::WndProc(pMessage);
}

} // namespace zub
