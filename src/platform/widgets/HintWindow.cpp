#include "platform/widgets/HintWindow.h"

#include "platform/widgets/Application.h"

namespace zub {

THintWindow::THintWindow(TWidget& pOwner) : fOwner(pOwner) {}

THintWindow::~THintWindow() = default;

HWND THintWindow::Handle()
{
    if (!fWindow) {
        fWindow.Reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP,
                                      CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, fOwner.Handle(),
                                      nullptr, GetModuleHandleW(nullptr), nullptr));
        TTTOOLINFOW tool{sizeof(tool)};
        tool.uFlags = TTF_TRACK | TTF_ABSOLUTE | TTF_IDISHWND;
        tool.hwnd = fOwner.Handle();
        tool.uId = reinterpret_cast<UINT_PTR>(fOwner.Handle());
        tool.lpszText = const_cast<wchar_t*>(L"");
        SendMessageW(fWindow.Get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
        SendMessageW(fWindow.Get(), TTM_SETMAXTIPWIDTH, 0, fOwner.ScaleForPpi(600));
        SendMessageW(fWindow.Get(), WM_SETFONT, reinterpret_cast<WPARAM>(fOwner.Font().Handle()), FALSE);
    }
    return fWindow.Get();
}

void THintWindow::ActivateHint(const RECT& pRect, std::wstring_view pText)
{
    if (pText.empty()) {
        ReleaseHint();
        return;
    }
    if (fShowing && pText == fText && EqualRect(&pRect, &fRect))
        return;
    fText = pText;
    fRect = pRect;
    HWND window = Handle();
    TTTOOLINFOW tool{sizeof(tool)};
    tool.hwnd = fOwner.Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(fOwner.Handle());
    tool.lpszText = fText.data();
    SendMessageW(window, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    POINT anchor{pRect.left, pRect.bottom};
    ClientToScreen(fOwner.Handle(), &anchor);
    POINT cursor;
    GetCursorPos(&cursor);
    SendMessageW(window, TTM_TRACKPOSITION, 0, MAKELPARAM(std::max(anchor.x, cursor.x), anchor.y + 2));
    SendMessageW(window, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
    fShowing = true;
}

void THintWindow::ReleaseHint()
{
    if (!fShowing)
        return;
    fShowing = false;
    TTTOOLINFOW tool{sizeof(tool)};
    tool.hwnd = fOwner.HandleIfAllocated();
    tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
    if (fWindow)
        SendMessageW(fWindow.Get(), TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void THintWindow::PointerMoved(POINT pClientPoint)
{
    if (fShowing && !PtInRect(&fRect, pClientPoint))
        ReleaseHint();
}

} // namespace zub
