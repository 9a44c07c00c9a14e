#include "support/PumpUntil.h"

#include "platform/runtime/MainThread.h"

namespace zub {

namespace {

void PumpOnce(DWORD pWaitMilliseconds)
{
    HANDLE wake = TMainThread::WakeEvent();
    MsgWaitForMultipleObjectsEx(wake ? 1 : 0, wake ? &wake : nullptr, pWaitMilliseconds, QS_ALLINPUT,
                                MWMO_INPUTAVAILABLE | MWMO_ALERTABLE);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Leave the quit for the loop that owns it.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    TMainThread::RunPending();
}

} // namespace

bool PumpUntil(const std::function<bool()>& pCondition, std::chrono::milliseconds pTimeout)
{
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(pTimeout.count());
    for (;;) {
        if (pCondition())
            return true;
        const ULONGLONG now = GetTickCount64();
        if (now >= deadline)
            return pCondition();
        // Short slices: a condition may turn true through another thread without any message or queued call.
        PumpOnce(static_cast<DWORD>(std::min<ULONGLONG>(deadline - now, 10)));
    }
}

void PumpFor(std::chrono::milliseconds pDuration)
{
    PumpUntil([] { return false; }, pDuration);
}

} // namespace zub
