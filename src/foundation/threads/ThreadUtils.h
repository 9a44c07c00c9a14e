// Small thread operations beside the worker pool: a thread that runs one procedure with COM initialised, stopping a
// thread with a deadline, and a wait that ends early when the calling thread is asked to stop.
#pragma once

#include "platform/runtime/Thread.h"

#include <functional>
#include <memory>

namespace zub {

using TProcedureRef = std::function<void()>;
template <class T>
using TProcedureEventGen = std::function<void(T)>;
using TProcedureEvent = TProcedureEventGen<void*>;

/// Runs its one procedure at once on a thread of its own, with COM initialised apartment-threaded, and frees itself
/// when done. Ownership: nobody may touch the object once the procedure may have ended.
template <class T = void*>
class TMethodThread final : public TThread {
public:
    TMethodThread(TProcedureEventGen<T> pMethod, T pMethodObjectParam)
        : fProcedureGen(std::move(pMethod)), fMethodObjectParam(std::move(pMethodObjectParam))
    {
        Go();
    }
    TMethodThread(TProcedureRef pMethod, T pMethodObjectParam)
        : fUnitMethod(std::move(pMethod)), fMethodObjectParam(std::move(pMethodObjectParam))
    {
        Go();
    }
    /// Creates such a thread and lets it go.
    static void Start(TProcedureEventGen<T> pMethod, T pMethodObjectParam)
    {
        // The thread owns itself from its start and frees itself when its procedure has ended.
        (void)std::make_unique<TMethodThread>(std::move(pMethod), std::move(pMethodObjectParam)).release();
    }

protected:
    void Execute() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        struct TUninitialize {
            ~TUninitialize() { CoUninitialize(); }
        } uninitialize;
        if (fUnitMethod)
            fUnitMethod();
        if (fProcedureGen)
            fProcedureGen(fMethodObjectParam);
    }

private:
    void Go()
    {
        SetFreeOnTerminate(true);
        TThread::Start();
    }
    TProcedureRef fUnitMethod;
    TProcedureEventGen<T> fProcedureGen;
    T fMethodObjectParam;
};

/// Starts a TMethodThread that runs pMethod; the result is valid only while the procedure runs.
TThread* StartMethodThread(TProcedureRef pMethod, void* pMethodObjectParam = nullptr);

/// Main thread: asks the thread to end and serves synchronised calls until the thread clears pThread itself (through
/// such a call) or pTimeout ms pass; then kills it, clears pThread and frees the object. A thread that frees itself and
/// ended without clearing pThread is only forgotten: pThread is cleared, the object is not touched again.
void TerminateThreadAndWait(TThread*& pThread, DWORD pTimeout);

/// On the main thread: whether the application is terminating; elsewhere: the calling TThread's terminate flag.
bool IsCurrentThreadTerminating();
/// Sleeps in 50 ms steps until pMilliseconds have passed or the calling thread is asked to stop.
void DelayUnlessTerminated(int pMilliseconds);

} // namespace zub
