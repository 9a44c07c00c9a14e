// The window side of TWidget: making and destroying windows, the one window procedure shared by all our
// windows (and the subclass procedure of the native controls), and the handling common to every control.
#include "platform/widgets/Widget.h"

#include "platform/runtime/Exception.h"
#include "platform/widgets/AccessibleName.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/DispatchStack.h"
#include "platform/widgets/Form.h"
#include "platform/widgets/PopupMenu.h"

#include <uxtheme.h>
#include <windowsx.h>

namespace zub {

namespace {

constexpr wchar_t cWidgetProperty[] = L"ZubWidget";
constexpr UINT_PTR cSubclassId = 0x5A5542;

/// The control whose window CreateWindowExW is making, so that its first messages find it. Trivial, as
/// thread-local data must be.
thread_local TWidget* tCreatingWidget = nullptr;

int NextControlId() noexcept
{
    static int next = 1000;
    return ++next;
}

void RegisterWidgetClass(const std::wstring& pName, UINT pStyle, HICON pIcon, WNDPROC pProcedure)
{
    WNDCLASSEXW existing{sizeof(existing)};
    if (GetClassInfoExW(GetModuleHandleW(nullptr), pName.c_str(), &existing))
        return;
    WNDCLASSEXW windowClass{sizeof(windowClass)};
    windowClass.style = pStyle;
    windowClass.lpfnWndProc = pProcedure;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hIcon = pIcon;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = pName.c_str();
    EOSError::Check(RegisterClassExW(&windowClass) != 0, L"Registering the window class " + pName);
}

} // namespace

TWidget* TWidget::FromHandle(HWND pWindow) noexcept
{
    return pWindow ? static_cast<TWidget*>(GetPropW(pWindow, cWidgetProperty)) : nullptr;
}

TWidget* TWidget::FindFromHandle(HWND pWindow) noexcept
{
    for (HWND window = pWindow; window; window = GetAncestor(window, GA_PARENT))
        if (TWidget* widget = FromHandle(window))
            return widget;
    return nullptr;
}

HWND TWidget::Handle()
{
    if (!fHandle)
        CreateWindowHandle();
    return fHandle;
}

void TWidget::CreateParams(TCreateParams& pParams)
{
    if (!fParent && !fParentWindow)
        pParams.Style = WS_POPUP | WS_CLIPCHILDREN;
    if (!fChildren.empty() || !fNativeWindow)
        pParams.ExStyle |= WS_EX_CONTROLPARENT;
}

void TWidget::CreateWindowHandle()
{
    if (fHandle)
        return;
    HWND parentWindow = fParentWindow;
    if (fParent) {
        parentWindow = fParent->Handle(); // making the parent's window makes ours too
        if (fHandle)
            return;
    }
    TCreateParams params;
    params.Caption = fText;
    params.Bounds = fBounds;
    params.ParentWindow = parentWindow;
    CreateParams(params);
    const bool child = (params.Style & WS_CHILD) != 0;
    if (child) {
        if (!fControlId)
            fControlId = NextControlId();
        params.Menu = reinterpret_cast<HMENU>(static_cast<INT_PTR>(fControlId));
        if (fVisible)
            params.Style |= WS_VISIBLE;
    }
    if (!fEnabled)
        params.Style |= WS_DISABLED;
    if (fTabStop)
        params.Style |= WS_TABSTOP;
    if (fComposited)
        params.ExStyle |= WS_EX_COMPOSITED;
    if (!params.NativeClass)
        RegisterWidgetClass(params.ClassName, params.ClassStyle, params.Icon, &TWidget::SharedWindowProc);

    fCreatingWindow = true;
    TWidget* const previous = std::exchange(tCreatingWidget, this);
    HWND window = CreateWindowExW(params.ExStyle, params.ClassName.c_str(), params.Caption.c_str(), params.Style,
                                  params.Bounds.left, params.Bounds.top, params.Bounds.right - params.Bounds.left,
                                  params.Bounds.bottom - params.Bounds.top, params.ParentWindow, params.Menu,
                                  GetModuleHandleW(nullptr), this);
    tCreatingWidget = previous;
    fCreatingWindow = false;
    if (!window)
        EOSError::RaiseLast(L"Creating the window of " + std::wstring(ClassName()));
    if (!fHandle)
        AttachWindow(window, params.NativeClass);
    SendMessageW(fHandle, WM_SETFONT, reinterpret_cast<WPARAM>(Font().Handle()), FALSE);
    WindowCreated();
    for (TWidget* widget : std::vector<TWidget*>(fChildren))
        widget->CreateWindowHandle();
    ApplyTabOrder();
    Realign();
}

void TWidget::AttachWindow(HWND pWindow, bool pNative)
{
    fHandle = pWindow;
    fNativeWindow = pNative;
    SetPropW(pWindow, cWidgetProperty, this);
    if (pNative)
        SetWindowSubclass(pWindow, &TWidget::SubclassProc, cSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

void TWidget::DetachWindow() noexcept
{
    if (!fHandle)
        return;
    RemovePropW(fHandle, cWidgetProperty);
    if (fNativeWindow)
        RemoveWindowSubclass(fHandle, &TWidget::SubclassProc, cSubclassId);
    fHandle = nullptr;
    fMouseInside = false;
}

void TWidget::WindowDestroying()
{
    fText = Text();
}

void TWidget::DestroyWindowHandle()
{
    if (!fHandle)
        return;
    for (TWidget* child : fChildren)
        child->DestroyWindowHandle();
    HWND window = fHandle;
    WindowDestroying();
    DetachWindow();
    DestroyWindow(window);
}

void TWidget::RecreateWindow()
{
    if (!fHandle)
        return;
    const bool focused = GetFocus() == fHandle;
    DestroyWindowHandle();
    CreateWindowHandle();
    if (focused)
        ::SetFocus(fHandle);
}

LRESULT TWidget::Perform(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    return Dispatch(pMessage, pWParam, pLParam);
}

LRESULT TWidget::Dispatch(UINT pMessage, WPARAM pWParam, LPARAM pLParam) noexcept
{
    TMessage message{pMessage, pWParam, pLParam, 0};
    TDispatchStack::TFrame frame(this);
    try {
        for (size_t i = 0; i < fHooks.size(); ++i) {
            // A hook may remove itself (or the control); copy it before the call.
            const TMessageHook hook = fHooks[i].second;
            if (hook(message))
                return message.Result;
            if (!frame.Alive())
                return message.Result;
        }
        WndProc(message);
    } catch (...) {
        Application().HandleException(std::current_exception());
    }
    return message.Result;
}

LRESULT CALLBACK TWidget::SharedWindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    TWidget* widget = FromHandle(pWindow);
    if (!widget && tCreatingWidget && tCreatingWidget->fCreatingWindow && !tCreatingWidget->fHandle) {
        widget = tCreatingWidget;
        widget->AttachWindow(pWindow, false);
    }
    if (!widget)
        return DefWindowProcW(pWindow, pMessage, pWParam, pLParam);
    return widget->Dispatch(pMessage, pWParam, pLParam);
}

LRESULT CALLBACK TWidget::SubclassProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam, UINT_PTR,
                                       DWORD_PTR pData)
{
    auto* widget = reinterpret_cast<TWidget*>(pData);
    if (!widget || widget->fHandle != pWindow)
        return DefSubclassProc(pWindow, pMessage, pWParam, pLParam);
    return widget->Dispatch(pMessage, pWParam, pLParam);
}

void TWidget::DefaultHandler(TMessage& pMessage)
{
    if (!fHandle) {
        pMessage.Result = 0;
        return;
    }
    if (pMessage.Msg >= Reflected(0) && pMessage.Msg <= Reflected(0x3FF)) {
        // A reflected notification that the control does not handle: answer as Windows would without us.
        const UINT original = pMessage.Msg - Reflected(0);
        if (original >= WM_CTLCOLORMSGBOX && original <= WM_CTLCOLORSTATIC)
            pMessage.Result =
                DefWindowProcW(GetParent(fHandle), original, pMessage.WParam, reinterpret_cast<LPARAM>(fHandle));
        else
            pMessage.Result = 0;
        return;
    }
    pMessage.Result = fNativeWindow ? DefSubclassProc(fHandle, pMessage.Msg, pMessage.WParam, pMessage.LParam)
                                    : DefWindowProcW(fHandle, pMessage.Msg, pMessage.WParam, pMessage.LParam);
}

bool TWidget::ReflectToChild(TMessage& pMessage)
{
    HWND childWindow = nullptr;
    switch (pMessage.Msg) {
    case WM_COMMAND:
        childWindow = reinterpret_cast<HWND>(pMessage.LParam);
        break;
    case WM_NOTIFY:
        childWindow = reinterpret_cast<const NMHDR*>(pMessage.LParam)->hwndFrom;
        break;
    case WM_DRAWITEM:
        childWindow = reinterpret_cast<const DRAWITEMSTRUCT*>(pMessage.LParam)->hwndItem;
        break;
    case WM_MEASUREITEM:
        if (fHandle)
            childWindow = GetDlgItem(fHandle, static_cast<int>(pMessage.WParam));
        break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        childWindow = reinterpret_cast<HWND>(pMessage.LParam);
        break;
    default:
        return false;
    }
    TWidget* child = FromHandle(childWindow);
    if (!child || child == this)
        return false;
    pMessage.Result = child->Perform(Reflected(pMessage.Msg), pMessage.WParam, pMessage.LParam);
    return true;
}

HBRUSH TWidget::ControlColor(HDC pDc)
{
    SetTextColor(pDc, ColorToRgb(Font().Color(), GetSysColor(COLOR_WINDOWTEXT)));
    SetBkColor(pDc, ColorToRgb(Color(), GetSysColor(COLOR_BTNFACE)));
    return ColorBrush();
}

void TWidget::SetAccessibleName(std::wstring pName)
{
    fAccessibleName = std::move(pName);
    // Clients that hold the old object learn that the name changed.
    if (fHandle)
        NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, fHandle, OBJID_CLIENT, CHILDID_SELF);
}

void TWidget::Paint(HDC pDc, const RECT& pUpdate)
{
    FillRect(pDc, &pUpdate, ColorBrush());
}

void TWidget::BoundsChangedByWindow(const RECT& pBounds)
{
    const bool sized = pBounds.right - pBounds.left != Width() || pBounds.bottom - pBounds.top != Height();
    fBounds = pBounds;
    if (sized) {
        Realign();
        Resize();
    }
}

void TWidget::HandleMouseButton(TMessage& pMessage, TMouseButton pButton, bool pDown, bool pDouble)
{
    const int x = GET_X_LPARAM(pMessage.LParam);
    const int y = GET_Y_LPARAM(pMessage.LParam);
    TShiftState shift = MouseShiftState(pMessage.WParam);
    if (pDouble)
        shift = shift | TShift::Double;
    DefaultHandler(pMessage);
    if (pDown) {
        if (pButton == TMouseButton::Left)
            fLeftDown = true;
        if (pDouble && pButton == TMouseButton::Left)
            DblClick();
        MouseDown(pButton, shift, x, y);
        return;
    }
    const bool click = pButton == TMouseButton::Left && fLeftDown && !fNativeWindow;
    if (pButton == TMouseButton::Left)
        fLeftDown = false;
    MouseUp(pButton, shift, x, y);
    if (click && fHandle) {
        RECT client;
        GetClientRect(fHandle, &client);
        if (PtInRect(&client, POINT{x, y}))
            Click();
    }
}

void TWidget::FocusMoved(bool pGained)
{
    if (TForm* form = ParentForm(); form && pGained)
        form->FocusMovedTo(this);
}

void TWidget::WndProc(TMessage& pMessage)
{
    if (ReflectToChild(pMessage))
        return;
    switch (pMessage.Msg) {
    case Reflected(WM_CTLCOLORBTN):
    case Reflected(WM_CTLCOLOREDIT):
    case Reflected(WM_CTLCOLORLISTBOX):
    case Reflected(WM_CTLCOLORSTATIC):
        pMessage.Result = reinterpret_cast<LRESULT>(ControlColor(reinterpret_cast<HDC>(pMessage.WParam)));
        return;
    case WM_WINDOWPOSCHANGED: {
        DefaultHandler(pMessage);
        const auto* position = reinterpret_cast<const WINDOWPOS*>(pMessage.LParam);
        if (!fSettingWindow && fHandle && !(position->flags & SWP_NOSIZE && position->flags & SWP_NOMOVE)) {
            RECT bounds;
            GetWindowRect(fHandle, &bounds);
            if (HWND parent = GetParent(fHandle); parent && (GetWindowLongPtrW(fHandle, GWL_STYLE) & WS_CHILD))
                MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&bounds), 2);
            BoundsChangedByWindow(bounds);
        }
        return;
    }
    case WM_GETOBJECT:
        if (const LRESULT named = AnswerAccessibleName(fHandle, pMessage.WParam, pMessage.LParam, fAccessibleName)) {
            pMessage.Result = named;
            return;
        }
        break;
    case WM_ERASEBKGND:
        if (fNativeWindow)
            break;
        if (!fDoubleBuffered) {
            RECT client;
            GetClientRect(fHandle, &client);
            Paint(reinterpret_cast<HDC>(pMessage.WParam), client);
        }
        pMessage.Result = 1;
        return;
    case WM_PRINTCLIENT:
        if (fNativeWindow)
            break;
        {
            RECT client;
            GetClientRect(fHandle, &client);
            Paint(reinterpret_cast<HDC>(pMessage.WParam), client);
            if (fOnPaint)
                fOnPaint(*this, reinterpret_cast<HDC>(pMessage.WParam));
        }
        return;
    case WM_PAINT:
        if (fNativeWindow)
            break;
        {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(fHandle, &paint);
            HDC target = dc;
            HPAINTBUFFER buffer = nullptr;
            if (fDoubleBuffered) {
                buffer = BeginBufferedPaint(dc, &paint.rcPaint, BPBF_COMPATIBLEBITMAP, nullptr, &target);
                if (!buffer)
                    target = dc;
            }
            try {
                if (fDoubleBuffered)
                    Paint(target, paint.rcPaint);
                if (fOnPaint)
                    fOnPaint(*this, target);
            } catch (...) {
                if (buffer)
                    EndBufferedPaint(buffer, TRUE);
                EndPaint(fHandle, &paint);
                throw;
            }
            if (buffer)
                EndBufferedPaint(buffer, TRUE);
            EndPaint(fHandle, &paint);
        }
        return;
    case WM_LBUTTONDOWN:
        HandleMouseButton(pMessage, TMouseButton::Left, true, false);
        return;
    case WM_LBUTTONDBLCLK:
        HandleMouseButton(pMessage, TMouseButton::Left, true, true);
        return;
    case WM_LBUTTONUP:
        HandleMouseButton(pMessage, TMouseButton::Left, false, false);
        return;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        HandleMouseButton(pMessage, TMouseButton::Right, true, pMessage.Msg == WM_RBUTTONDBLCLK);
        return;
    case WM_RBUTTONUP:
        HandleMouseButton(pMessage, TMouseButton::Right, false, false);
        return;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        HandleMouseButton(pMessage, TMouseButton::Middle, true, pMessage.Msg == WM_MBUTTONDBLCLK);
        return;
    case WM_MBUTTONUP:
        HandleMouseButton(pMessage, TMouseButton::Middle, false, false);
        return;
    case WM_MOUSEMOVE:
        DefaultHandler(pMessage);
        if (fHandle) {
            MSG relayed{fHandle, pMessage.Msg, pMessage.WParam, pMessage.LParam, static_cast<DWORD>(GetMessageTime())};
            Application().HintMouseMoved(*this, relayed);
        }
        if (!fMouseInside && fHandle) {
            fMouseInside = true;
            TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, fHandle, 0};
            TrackMouseEvent(&track);
            MouseEnter();
        }
        MouseMove(MouseShiftState(pMessage.WParam), GET_X_LPARAM(pMessage.LParam), GET_Y_LPARAM(pMessage.LParam));
        return;
    case WM_MOUSELEAVE:
        DefaultHandler(pMessage);
        fMouseInside = false;
        MouseLeave();
        return;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(pMessage.WParam) == fHandle && LOWORD(pMessage.LParam) == HTCLIENT) {
            HCURSOR cursor = Application().ScreenCursor();
            if (!cursor)
                cursor = fCursor;
            if (cursor) {
                ::SetCursor(cursor);
                pMessage.Result = TRUE;
                return;
            }
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        auto key = static_cast<WORD>(pMessage.WParam);
        if (KeyDown(key, KeyboardShiftState()))
            return;
        pMessage.WParam = key;
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
        auto key = static_cast<WORD>(pMessage.WParam);
        if (KeyUp(key, KeyboardShiftState()))
            return;
        pMessage.WParam = key;
        break;
    }
    case WM_CHAR: {
        auto key = static_cast<wchar_t>(pMessage.WParam);
        if (KeyPress(key))
            return;
        pMessage.WParam = key;
        break;
    }
    case WM_SETFOCUS:
        DefaultHandler(pMessage);
        FocusMoved(true);
        return;
    case WM_CONTEXTMENU: {
        if (reinterpret_cast<HWND>(pMessage.WParam) != fHandle)
            break;
        POINT screen{GET_X_LPARAM(pMessage.LParam), GET_Y_LPARAM(pMessage.LParam)};
        POINT client{-1, -1};
        if (screen.x != -1 || screen.y != -1) {
            client = screen;
            ::ScreenToClient(fHandle, &client);
        } else {
            RECT rect;
            GetWindowRect(fHandle, &rect);
            screen = {rect.left + 4, rect.top + 4};
        }
        bool handled = false;
        if (fOnContextPopup)
            fOnContextPopup(*this, client, handled);
        if (handled)
            return;
        if (fPopupMenu) {
            fPopupMenu->SetPopupComponent(this);
            fPopupMenu->Popup(screen.x, screen.y);
            return;
        }
        break;
    }
    case WM_NCDESTROY:
        DefaultHandler(pMessage);
        DetachWindow();
        return;
    default:
        break;
    }
    DefaultHandler(pMessage);
}

} // namespace zub
