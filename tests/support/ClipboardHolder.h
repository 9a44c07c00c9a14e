// Another program's hold on the clipboard, for tests of what waits for it: a thread of its own opens the clipboard
// and keeps it open for a while. The clipboard refuses every other thread meanwhile, as it refuses other processes.
#pragma once

#include "platform/runtime/Clipboard.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MessageWindow.h"

#include <functional>
#include <future>
#include <thread>

namespace zub::test {

/// A hold for a test that ends it with Release once the waiting action has given up, however slow that was.
inline constexpr DWORD cHeldUntilReleased = 10000;

/// The caller holds the clipboard's desktop lock.
class TClipboardHolder {
public:
    /// Returns once the clipboard is open; pWhileOpen runs on the holder's thread right after it opened it. The hold
    /// ends after pMilliseconds, or at Release.
    explicit TClipboardHolder(DWORD pMilliseconds, std::function<void()> pWhileOpen = {})
        : fRelease(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        std::promise<bool> opened;
        std::future<bool> answer = opened.get_future();
        fThread = std::jthread([pMilliseconds, whileOpen = std::move(pWhileOpen), &opened, release = fRelease.Get()] {
            // With a window of its own: Wine lets another thread join an opening made without one.
            const TMessageWindow window(nullptr);
            const bool open = ::OpenClipboard(window.Handle());
            opened.set_value(open);
            if (!open)
                return;
            if (whileOpen)
                whileOpen();
            ::WaitForSingleObject(release, pMilliseconds);
            ::CloseClipboard();
        });
        fOpened = answer.get();
    }
    TClipboardHolder(const TClipboardHolder&) = delete;
    TClipboardHolder& operator=(const TClipboardHolder&) = delete;

    bool Opened() const noexcept { return fOpened; }
    /// Waits until the holder has closed the clipboard.
    void Join() { fThread.join(); }
    /// Ends the hold now and waits until the clipboard is closed.
    void Release()
    {
        SetEvent(fRelease.Get());
        if (fThread.joinable())
            fThread.join();
    }
    ~TClipboardHolder()
    {
        if (fThread.joinable())
            fThread.join();
    }

private:
    TKernelHandle fRelease;
    std::jthread fThread;
    bool fOpened = false;
};

/// A clipboard wait of pMilliseconds while it lives, so that a test can outlast it without holding the clipboard
/// for longer than other tests wait for it.
class TShortClipboardWait {
public:
    explicit TShortClipboardWait(DWORD pMilliseconds) noexcept { SetClipboardWait(pMilliseconds); }
    TShortClipboardWait(const TShortClipboardWait&) = delete;
    TShortClipboardWait& operator=(const TShortClipboardWait&) = delete;
    ~TShortClipboardWait() { SetClipboardWait(0); }
};

} // namespace zub::test
