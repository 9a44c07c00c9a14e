// A Windows event object that threads wait for.
#pragma once

#include "platform/runtime/Handle.h"

namespace zub {

enum class TWaitResult { Signaled, Timeout, Abandoned, Error };

/// Maps the answer of WaitForSingleObject.
constexpr TWaitResult WaitResultOf(DWORD pWaitAnswer) noexcept
{
    switch (pWaitAnswer) {
    case WAIT_OBJECT_0:
        return TWaitResult::Signaled;
    case WAIT_TIMEOUT:
        return TWaitResult::Timeout;
    case WAIT_ABANDONED:
        return TWaitResult::Abandoned;
    default:
        return TWaitResult::Error;
    }
}

class TSyncEvent {
public:
    /// An auto-reset event wakes one waiter per Set; a manual-reset one stays set until Reset.
    TSyncEvent(bool pManualReset, bool pInitiallySet, const wchar_t* pName = nullptr);

    void Set();
    void Reset();
    /// On the main thread it serves synchronised calls while it waits.
    TWaitResult WaitFor(DWORD pTimeoutMs = INFINITE);
    HANDLE Handle() const noexcept { return fHandle.Get(); }

private:
    TKernelHandle fHandle;
};

} // namespace zub
