// Pumps the calling thread's messages the way a modal loop does, for the runtime tests.
#pragma once

#include <functional>

namespace zub {

/// Dispatches messages until pDone answers true or pTimeoutMs have passed; returns pDone's last answer.
inline bool PumpMessagesUntil(const std::function<bool()>& pDone, DWORD pTimeoutMs = 10000)
{
    const ULONGLONG end = GetTickCount64() + pTimeoutMs;
    while (!pDone()) {
        if (GetTickCount64() >= end)
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    return true;
}

inline void PumpMessagesFor(DWORD pMilliseconds)
{
    PumpMessagesUntil([] { return false; }, pMilliseconds);
}

} // namespace zub
