// The base class of the program's own threads: created suspended, optionally freeing itself when it ends, with a
// terminate flag that its work polls and a catch at its top.
#pragma once

#include "platform/runtime/EnumInfo.h"
#include "platform/runtime/Handle.h"
#include "platform/runtime/MainThread.h"

#include <atomic>
#include <exception>
#include <functional>

namespace zub {

/// The ordinals and names are stored with the options.
enum class TThreadPriority : uint8_t { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };
ZUB_ENUM_INFO(TThreadPriority, tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical)

/// Derived classes implement Execute and poll Terminated. The system thread exists from construction on (so Handle
/// and ThreadID are valid) but runs only after Start. Every started thread runs Execute once, even one terminated
/// before it began, so that its ending path always runs; a thread destroyed before Start runs nothing.
///
/// Lifetime: a thread that frees itself (SetFreeOnTerminate) must not be touched by others after Start unless they
/// know it still runs. Otherwise its owner destroys it; the destructor asks it to terminate and waits for it. A derived
/// class whose Execute uses its own members must end the thread in its own destructor (TerminateAndWait), because
/// those members are gone by the time the base destructor waits.
class TThread {
public:
    TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    /// Lets a thread run that was created or has been set suspended; EThread when it already runs or has ended.
    void Start();
    /// Suspends a running thread (SuspendThread: it stops wherever it is, locks and all) or lets it run again.
    void SetSuspended(bool pValue);
    /// Sets the terminate flag (final) and calls TerminatedSet; the work sees it at its next check.
    void Terminate();
    /// Terminate, start when still suspended, and wait. Not for a thread that frees itself.
    void TerminateAndWait();
    /// Waits for the end of the thread and returns its exit code; on the main thread it serves synchronised calls
    /// meanwhile. EThread for a thread that frees itself, or when called by the thread itself.
    DWORD WaitFor();
    /// Ends the system thread at once (TerminateThread): its stack is abandoned, nothing of Execute runs further.
    /// For threads that ignore Terminate after a deadline; the object must still be destroyed by its owner. The
    /// thread is ended outside the loader's and the heaps' locks (TProcessEndLocks), which the process needs to end.
    void Kill(DWORD pExitCode = 0) noexcept;

    virtual bool Terminated() const { return fTerminated.load(std::memory_order_acquire); }
    bool Suspended() const noexcept { return !fStarted.load(std::memory_order_acquire) || fSuspended.load(); }
    /// Set once the thread's end handling has run (after OnTerminate).
    bool Finished() const noexcept { return fFinished.load(std::memory_order_acquire); }
    HANDLE Handle() const noexcept { return fHandle.Get(); }
    DWORD ThreadID() const noexcept { return fThreadId; }

    bool FreeOnTerminate() const noexcept { return fFreeOnTerminate; }
    /// Set before Start: when the thread ends it destroys its own object.
    void SetFreeOnTerminate(bool pValue) noexcept { fFreeOnTerminate = pValue; }

    TThreadPriority Priority() const;
    void SetPriority(TThreadPriority pValue);

    /// Runs synchronised with the main thread after Execute, with the thread as argument; set before Start.
    void SetOnTerminate(std::function<void(TThread&)> pHandler) { fOnTerminate = std::move(pHandler); }
    /// The exception that left Execute, if any; it was also handed to HandleApplicationException.
    std::exception_ptr FatalException() const noexcept { return fFatalException; }
    DWORD ReturnValue() const noexcept { return fReturnValue; }

    /// The TThread object of the calling thread; nullptr on the main thread and on threads not made by TThread.
    static TThread* Current() noexcept;
    /// Names the calling thread for debuggers (ignored where the system cannot).
    static void NameForDebugger(const wchar_t* pName) noexcept;

protected:
    virtual void Execute() = 0;
    /// Called by Terminate on the terminating thread, e.g. to wake a waiting Execute.
    virtual void TerminatedSet() {}
    /// The end handling, on the thread itself after Execute: runs OnTerminate synchronised with the main thread.
    virtual void DoTerminate();

    void SetReturnValue(DWORD pValue) noexcept { fReturnValue = pValue; }
    /// Runs pWork on the main thread and waits; exceptions are handed back.
    static void Synchronize(std::function<void()> pWork) { TMainThread::Synchronize(std::move(pWork)); }
    /// Queues pWork for the main thread; dropped when this thread object is destroyed before it ran.
    void Queue(std::function<void()> pWork) { TMainThread::Queue(std::move(pWork), this); }

private:
    static DWORD WINAPI ThreadProc(void* pSelf) noexcept;
    DWORD Run() noexcept;

    TKernelHandle fHandle;
    DWORD fThreadId = 0;
    std::atomic<bool> fTerminated = false;
    std::atomic<bool> fStarted = false;
    std::atomic<bool> fSuspended = false; ///< Suspended after it was started.
    std::atomic<bool> fFinished = false;
    std::atomic<bool> fAbandoned = false; ///< Destroyed before Start: the system thread leaves at once.
    bool fFreeOnTerminate = false;
    DWORD fReturnValue = 0;
    std::exception_ptr fFatalException;
    std::function<void(TThread&)> fOnTerminate;
};

} // namespace zub
