#include "platform/widgets/TrayIcon.h"

#include "platform/widgets/Application.h"
#include "platform/widgets/PopupMenu.h"

#include <windowsx.h>

namespace zub {

namespace {

constexpr UINT cCallbackMessage = WM_APP + 0x201;
constexpr UINT cIconId = 1;

/// Lets pMessage reach pWindow from a process of lower integrity. An elevated program otherwise never hears
/// Explorer's "TaskbarCreated" and loses its icon when Explorer restarts. Bound at run time: Windows 7 and later.
void AllowFromExplorer(HWND pWindow, UINT pMessage) noexcept
{
    using TChangeFilter = BOOL(WINAPI*)(HWND, UINT, DWORD, PCHANGEFILTERSTRUCT);
    static const auto change =
        reinterpret_cast<TChangeFilter>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "ChangeWindowMessageFilterEx"));
    if (change && pWindow && pMessage)
        change(pWindow, pMessage, MSGFLT_ALLOW, nullptr);
}

} // namespace

INotifyArea& SystemNotifyArea()
{
    class TShellNotifyArea final : public INotifyArea {
    public:
        bool Notify(DWORD pMessage, const NOTIFYICONDATAW& pData) override
        {
            return Shell_NotifyIconW(pMessage, const_cast<NOTIFYICONDATAW*>(&pData)) != FALSE;
        }
    };
    static TShellNotifyArea area;
    return area;
}

TTrayIcon::TTrayIcon(INotifyArea& pArea)
    : fArea(&pArea), fWindow(std::make_unique<TMessageWindow>(
                         [this](UINT pMessage, WPARAM pWParam, LPARAM pLParam) -> std::optional<LRESULT> {
                             if (pMessage != cCallbackMessage && pMessage != fTaskbarCreated)
                                 return std::nullopt;
                             return HandleMessage(pMessage, pWParam, pLParam);
                         },
                         TMessageWindowKind::Hidden)),
      fTaskbarCreated(RegisterWindowMessageW(L"TaskbarCreated"))
{
    AllowFromExplorer(fWindow->Handle(), fTaskbarCreated);
}

TTrayIcon::~TTrayIcon()
{
    if (fAdded) {
        NOTIFYICONDATAW data = Data(0);
        fArea->Notify(NIM_DELETE, data);
    }
}

NOTIFYICONDATAW TTrayIcon::Data(UINT pFlags) const
{
    NOTIFYICONDATAW data{sizeof(data)};
    data.hWnd = fWindow->Handle();
    data.uID = cIconId;
    data.uFlags = pFlags;
    data.uCallbackMessage = cCallbackMessage;
    data.hIcon = fIcon ? fIcon : Application().Icon();
    // Without any icon the notification area would show an empty place the user cannot find.
    if (!data.hIcon)
        data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    fHint.copy(data.szTip, std::size(data.szTip) - 1);
    return data;
}

void TTrayIcon::Update()
{
    NOTIFYICONDATAW data = Data(NIF_MESSAGE | NIF_ICON | NIF_TIP | NIF_SHOWTIP);
    if (fVisible && !fAdded) {
        fAdded = fArea->Notify(NIM_ADD, data);
        if (fAdded) {
            data.uVersion = NOTIFYICON_VERSION_4;
            fArea->Notify(NIM_SETVERSION, data);
        }
    } else if (fVisible) {
        fArea->Notify(NIM_MODIFY, data);
    } else if (fAdded) {
        fArea->Notify(NIM_DELETE, data);
        fAdded = false;
    }
}

void TTrayIcon::SetVisible(bool pVisible)
{
    fVisible = pVisible;
    Update();
}

void TTrayIcon::SetIcon(HICON pIcon)
{
    fIcon = pIcon;
    Update();
}

void TTrayIcon::SetHint(std::wstring pHint)
{
    fHint = std::move(pHint);
    Update();
}

void TTrayIcon::ShowBalloon(std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon, UINT pTimeoutMs)
{
    if (!fAdded)
        return;
    static constexpr DWORD cIcons[] = {NIIF_NONE, NIIF_INFO, NIIF_WARNING, NIIF_ERROR};
    NOTIFYICONDATAW data = Data(NIF_INFO);
    pTitle.substr(0, std::size(data.szInfoTitle) - 1).copy(data.szInfoTitle, std::size(data.szInfoTitle) - 1);
    pText.substr(0, std::size(data.szInfo) - 1).copy(data.szInfo, std::size(data.szInfo) - 1);
    data.uTimeout = pTimeoutMs;
    data.dwInfoFlags = cIcons[static_cast<int>(pIcon)];
    fArea->Notify(NIM_MODIFY, data);
}

LRESULT TTrayIcon::HandleMessage(UINT pMessage, WPARAM pWParam, LPARAM pLParam)
{
    if (pMessage == fTaskbarCreated && fTaskbarCreated != 0) {
        // Explorer restarted: the icon must be added again.
        fAdded = false;
        Update();
        return 0;
    }
    if (pMessage != cCallbackMessage)
        return DefWindowProcW(fWindow->Handle(), pMessage, pWParam, pLParam);
    // With version 4 the event is in the low word of lParam and the anchor point in wParam.
    switch (LOWORD(pLParam)) {
    case WM_LBUTTONUP:
        if (fOnClick)
            fOnClick();
        break;
    case WM_LBUTTONDBLCLK:
        if (fOnDblClick)
            fOnDblClick();
        break;
    case WM_CONTEXTMENU:
        if (fPopupMenu) {
            // The menu closes again when the user clicks elsewhere only if our window is in the foreground.
            SetForegroundWindow(fWindow->Handle());
            fPopupMenu->Popup(GET_X_LPARAM(pWParam), GET_Y_LPARAM(pWParam));
        }
        break;
    case NIN_BALLOONUSERCLICK:
        if (fOnBalloonClick)
            fOnBalloonClick();
        break;
    default:
        break;
    }
    return 0;
}

} // namespace zub
