// A window that nobody sees, for receiving messages: posted notifications, WM_COPYDATA from other processes, WM_TIMER.
#pragma once

#include "platform/runtime/Handle.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace zub {

enum class TMessageWindowKind {
    MessageOnly, ///< Receives only what is sent or posted to it; found only by FindWindowExW with HWND_MESSAGE.
    Hidden,      ///< A hidden top-level window: also receives broadcasts and is found by FindWindowW.
};

class TMessageWindow {
public:
    static constexpr const wchar_t* cClassName = L"TZubMessageWindow";

    /// Answers one message, or returns nullopt to leave it to the default window procedure. Runs on the thread that
    /// created the window. An exception goes to HandleApplicationException and the message is answered with 0.
    using THandler = std::function<std::optional<LRESULT>(UINT pMessage, WPARAM pWParam, LPARAM pLParam)>;

    /// Creates the window on the calling thread, which must pump messages for it. pTitle lets other processes find it.
    explicit TMessageWindow(THandler pHandler, TMessageWindowKind pKind = TMessageWindowKind::MessageOnly,
                            const wchar_t* pTitle = nullptr);
    TMessageWindow(const TMessageWindow&) = delete;
    TMessageWindow& operator=(const TMessageWindow&) = delete;
    /// Destroys the window; allowed inside the window's own handler.
    ~TMessageWindow();

    HWND Handle() const noexcept { return fWindow.Get(); }
    /// Replaces the handler; allowed inside the handler itself.
    void SetHandler(THandler pHandler);

private:
    static LRESULT CALLBACK WindowProc(HWND pWindow, UINT pMessage, WPARAM pWParam, LPARAM pLParam);

    // Shared so that a handler that destroys its window or replaces itself finishes on its own copy.
    std::shared_ptr<const THandler> fHandler;
    TWindowHandle fWindow;
};

/// The kind and bytes of a WM_COPYDATA message.
struct TCopyData {
    ULONG_PTR Kind = 0;
    std::span<const std::byte> Bytes;
};

/// Reads the lParam of WM_COPYDATA; the bytes are valid only while the message is handled.
TCopyData CopyDataOf(LPARAM pLParam) noexcept;

/// Sends pBytes to pTarget by WM_COPYDATA and returns the receiver's answer, or nullopt when the receiver did not
/// answer within pTimeoutMs (hung, or gone).
std::optional<LRESULT> SendCopyData(HWND pTarget, ULONG_PTR pKind, std::span<const std::byte> pBytes,
                                    HWND pSender = nullptr, UINT pTimeoutMs = 5000);

} // namespace zub
