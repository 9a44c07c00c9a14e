// A plain top-level window, not one of ours, that hosts a control under test: it counts the notifications it gets
// by code, offers them to a handler, and reflects the rest to our controls as a form does.
#pragma once

#include "platform/runtime/WinApi.h"

#include <functional>
#include <map>
#include <optional>

namespace zub::test {

class TControlHost {
public:
    using TNotifyHandler = std::function<std::optional<LRESULT>(const NMHDR&)>;

    explicit TControlHost(int pWidth = 640, int pHeight = 480);
    ~TControlHost();
    TControlHost(const TControlHost&) = delete;
    TControlHost& operator=(const TControlHost&) = delete;

    HWND Handle() const noexcept { return fHandle; }
    void SetNotifyHandler(TNotifyHandler pHandler) { fNotify = std::move(pHandler); }
    /// How often the control sent a notification with this code.
    int Count(UINT pCode) const;
    /// Shows the window and paints it at once.
    void Show();
    /// Runs the messages that are waiting.
    static void Pump();

private:
    static LRESULT CALLBACK WindowProc(HWND, UINT, WPARAM, LPARAM);

    HWND fHandle = nullptr;
    TNotifyHandler fNotify;
    std::map<UINT, int> fCounts;
};

} // namespace zub::test
