#include "foundation/threads/ThreadUtils.h"

#include "foundation/core/System.h"
#include "platform/widgets/Application.h"

#include <memory>

namespace zub {

TThread* StartMethodThread(TProcedureRef pMethod, void* pMethodObjectParam)
{
    // The thread owns itself from its start and frees itself when its procedure has ended.
    return std::make_unique<TMethodThread<void*>>(std::move(pMethod), pMethodObjectParam).release();
}

void TerminateThreadAndWait(TThread*& pThread, DWORD pTimeout)
{
    if (!pThread)
        return;
    // Our own handle tells when the system thread has ended, also after a thread that frees itself took its handle
    // with it; that thread's object is gone then and must not be killed or freed again.
    TKernelHandle ended;
    DuplicateHandle(GetCurrentProcess(), pThread->Handle(), GetCurrentProcess(), ended.Put(), SYNCHRONIZE, FALSE, 0);
    const bool freesItself = pThread->FreeOnTerminate();
    const auto hasEnded = [&ended] { return ended && WaitForSingleObject(ended.Get(), 0) == WAIT_OBJECT_0; };
    pThread->Terminate();
    const uint64_t start = TSystem::TickCount();
    while (pThread && !hasEnded() && TSystem::TickCount() - start < pTimeout) {
        ::Sleep(5);
        if (TMainThread::IsCurrent()) {
            try {
                TMainThread::RunPending();
            } catch (...) {
            }
        }
    }
    if (!pThread)
        return;
    TThread* thread = std::exchange(pThread, nullptr);
    if (hasEnded() && freesItself)
        return;
    // Kill waits until the thread is gone, so the object can be freed safely afterwards.
    thread->Kill(0);
    try {
        std::unique_ptr<TThread>(thread).reset();
    } catch (...) {
    }
}

bool IsCurrentThreadTerminating()
{
    if (TMainThread::IsCurrent())
        return Application().Terminated();
    const TThread* thread = TThread::Current();
    return thread && thread->Terminated();
}

void DelayUnlessTerminated(int pMilliseconds)
{
    const uint64_t start = TSystem::TickCount();
    while (!IsCurrentThreadTerminating()) {
        ::Sleep(50);
        if (TSystem::TickCount() - start > static_cast<uint64_t>(std::max(pMilliseconds, 0)))
            break;
    }
}

} // namespace zub
