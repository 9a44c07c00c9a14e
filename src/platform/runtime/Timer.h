// A timer that calls its handler on the thread that created it, from that thread's message loop.
#pragma once

#include "platform/runtime/MessageWindow.h"

#include <functional>
#include <memory>

namespace zub {

/// Runs OnTimer every Interval milliseconds while it is enabled, has an interval above 0 and a handler. Re-enabling
/// or a new interval starts the period again. Belongs to the thread that created it (normally the main thread),
/// which must pump messages. It may be destroyed, disabled or changed inside its own handler.
class TTimer {
public:
    explicit TTimer(std::function<void()> pOnTimer = {}, UINT pIntervalMs = 1000, bool pEnabled = true);
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;
    ~TTimer();

    UINT Interval() const noexcept { return fInterval; }
    void SetInterval(UINT pMilliseconds);
    bool Enabled() const noexcept { return fEnabled; }
    void SetEnabled(bool pValue);
    void SetOnTimer(std::function<void()> pHandler);

private:
    void Update();

    UINT fInterval;
    bool fEnabled;
    bool fRunning = false;
    // Shared so that a handler that destroys its timer finishes on its own copy.
    std::shared_ptr<const std::function<void()>> fOnTimer;
    std::unique_ptr<TMessageWindow> fWindow;
};

} // namespace zub
