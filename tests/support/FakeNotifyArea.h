// A notification area that keeps its icons as the shell would: added once, changed, removed, and all lost when
// the shell restarts.
#pragma once

#include "platform/widgets/NotifyArea.h"

#include <map>
#include <string>
#include <utility>

namespace zub {

class TFakeNotifyArea final : public INotifyArea {
public:
    struct TIcon {
        std::wstring Tip;
        HICON Icon = nullptr;
        UINT CallbackMessage = 0;
        UINT Version = 0;
        std::wstring BalloonTitle;
        std::wstring BalloonText;
        DWORD BalloonFlags = 0;
        UINT BalloonTimeout = 0;
        int Balloons = 0;
    };
    using TKey = std::pair<HWND, UINT>;

    bool Notify(DWORD pMessage, const NOTIFYICONDATAW& pData) override
    {
        const TKey key{pData.hWnd, pData.uID};
        const bool known = fIcons.contains(key);
        switch (pMessage) {
        case NIM_ADD:
            if (known || fRefuse)
                return false;
            fIcons[key] = {};
            Take(fIcons[key], pData);
            return true;
        case NIM_MODIFY:
            if (!known)
                return false;
            Take(fIcons[key], pData);
            return true;
        case NIM_SETVERSION:
            if (!known)
                return false;
            fIcons[key].Version = pData.uVersion;
            return true;
        case NIM_DELETE:
            return fIcons.erase(key) > 0;
        default:
            return false;
        }
    }

    const std::map<TKey, TIcon>& Icons() const noexcept { return fIcons; }
    /// The one icon there is; the test fails on an empty area.
    const TIcon& Only() const { return fIcons.begin()->second; }
    HWND OnlyWindow() const { return fIcons.begin()->first.first; }
    /// The shell went and came back: every icon is gone until added again.
    void Restart() { fIcons.clear(); }
    /// No notification area: additions fail.
    void SetRefuse(bool pRefuse) { fRefuse = pRefuse; }

private:
    static void Take(TIcon& pIcon, const NOTIFYICONDATAW& pData)
    {
        if (pData.uFlags & NIF_TIP)
            pIcon.Tip = pData.szTip;
        if (pData.uFlags & NIF_ICON)
            pIcon.Icon = pData.hIcon;
        if (pData.uFlags & NIF_MESSAGE)
            pIcon.CallbackMessage = pData.uCallbackMessage;
        if (pData.uFlags & NIF_INFO) {
            pIcon.BalloonTitle = pData.szInfoTitle;
            pIcon.BalloonText = pData.szInfo;
            pIcon.BalloonFlags = pData.dwInfoFlags;
            pIcon.BalloonTimeout = pData.uTimeout;
            ++pIcon.Balloons;
        }
    }

    std::map<TKey, TIcon> fIcons;
    bool fRefuse = false;
};

} // namespace zub
