// A Windows event object that threads wait for.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Handle.h"

namespace zub {

enum class TWaitResult : uint8_t { wrSignaled, wrTimeout, wrAbandoned, wrError };
ZUB_ENUM_INFO(TWaitResult, wrSignaled, wrTimeout, wrAbandoned, wrError)

/// Maps the answer of WaitForSingleObject.
constexpr TWaitResult WaitResultOf(DWORD pWaitAnswer) noexcept
{
    switch (pWaitAnswer) {
    case WAIT_OBJECT_0:
        return TWaitResult::wrSignaled;
    case WAIT_TIMEOUT:
        return TWaitResult::wrTimeout;
    case WAIT_ABANDONED:
        return TWaitResult::wrAbandoned;
    default:
        return TWaitResult::wrError;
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
