// An icon in the notification area with a hint, a pop-up menu, click events and balloon messages.
#pragma once

#include "platform/runtime/MessageWindow.h"
#include "platform/widgets/NotifyArea.h"
#include "platform/widgets/WidgetTypes.h"

#include <memory>
#include <string>

namespace zub {

class TPopupMenu;

class TTrayIcon {
public:
    enum class TBalloonIcon : std::uint8_t { None, Info, Warning, Error };

    explicit TTrayIcon(INotifyArea& pArea = SystemNotifyArea());
    TTrayIcon(const TTrayIcon&) = delete;
    TTrayIcon& operator=(const TTrayIcon&) = delete;
    /// Removes the icon from the notification area.
    ~TTrayIcon();

    bool Visible() const noexcept { return fVisible; }
    void SetVisible(bool pVisible);
    void SetIcon(HICON pIcon);
    const std::wstring& Hint() const noexcept { return fHint; }
    void SetHint(std::wstring pHint);
    void SetPopupMenu(TPopupMenu* pMenu) noexcept { fPopupMenu = pMenu; }
    void SetOnClick(std::function<void()> pHandler) { fOnClick = std::move(pHandler); }
    void SetOnDblClick(std::function<void()> pHandler) { fOnDblClick = std::move(pHandler); }
    void SetOnBalloonClick(std::function<void()> pHandler) { fOnBalloonClick = std::move(pHandler); }
    /// Shows a balloon over the icon; nothing while the icon is not in the notification area. Title and text are
    /// cut to what the notification area holds (63 and 255 characters).
    void ShowBalloon(std::wstring_view pTitle, std::wstring_view pText, TBalloonIcon pIcon = TBalloonIcon::Info,
                     UINT pTimeoutMs = 10000);

private:
    NOTIFYICONDATAW Data(UINT pFlags) const;
    void Update();
    LRESULT HandleMessage(UINT pMessage, WPARAM pWParam, LPARAM pLParam);

    INotifyArea* fArea;
    std::unique_ptr<TMessageWindow> fWindow;
    bool fVisible = false;
    bool fAdded = false;
    HICON fIcon = nullptr;
    std::wstring fHint;
    TPopupMenu* fPopupMenu = nullptr;
    std::function<void()> fOnClick, fOnDblClick, fOnBalloonClick;
    UINT fTaskbarCreated = 0;
};

} // namespace zub
