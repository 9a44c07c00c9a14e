// Keeps a test that pauses work from hanging when the main thread wrongly waits for the pause to end.
#pragma once

#include "platform/runtime/Handle.h"

#include <atomic>
#include <functional>
#include <thread>

namespace zub {

/// Calls pUnpause after pMs on a thread of its own unless destroyed first, so that a main thread that waits on a
/// paused item makes the test fail by its time instead of hanging it.
class TPauseBreaker {
public:
    TPauseBreaker(std::function<void()> pUnpause, DWORD pMs)
        : fStop(CreateEventW(nullptr, TRUE, FALSE, nullptr)), fThread([this, pUnpause, pMs] {
              if (WaitForSingleObject(fStop.Get(), pMs) == WAIT_TIMEOUT) {
                  fFired = true;
                  pUnpause();
              }
          })
    {
    }
    TPauseBreaker(const TPauseBreaker&) = delete;
    TPauseBreaker& operator=(const TPauseBreaker&) = delete;
    ~TPauseBreaker()
    {
        SetEvent(fStop.Get());
        fThread.join();
    }
    /// The time ran out before the breaker was destroyed: something waited for the pause to end.
    bool Fired() const noexcept { return fFired; }

private:
    std::atomic<bool> fFired = false;
    TKernelHandle fStop;
    std::thread fThread;
};

} // namespace zub
