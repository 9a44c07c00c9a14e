#include "foundation/threads/ZubThread.h"

#include "foundation/threads/ThreadPool.h"

namespace zub {

TZubThread::TZubThread(int32_t pThreadId) : fThreadId(pThreadId)
{
    SetFreeOnTerminate(true);
}

TZubThread::TZubThread() : TZubThread(-1)
{
    fThreadId = static_cast<int32_t>(reinterpret_cast<uintptr_t>(Handle()) & 0xFFFFFFFFu);
}

void TZubThread::StartIfSuspended()
{
    if (Suspended())
        Start();
}

bool TZubThread::Terminated() const
{
    while (fPaused && !TThread::Terminated())
        Sleep(50);
    return TThread::Terminated();
}

void TZubThread::SetBackgroundMode(bool pValue)
{
    if (pValue == fBackgroundMode)
        return;
    fBackgroundMode = pValue;
    SetThreadPriority(GetCurrentThread(), pValue ? THREAD_MODE_BACKGROUND_BEGIN : THREAD_MODE_BACKGROUND_END);
}

void TZubThread::DoTerminate()
{
    fIsFinished = true;
    try {
        TThread::DoTerminate();
    } catch (...) {
        if (fThreadPool)
            NotifyThreadPool();
        throw;
    }
    if (fThreadPool)
        NotifyThreadPool();
}

void TZubThread::NotifyThreadPool()
{
    fThreadPool->LeaveThread(*this);
}

} // namespace zub
