// The program's base thread: created suspended, frees itself when it ends, with a pause flag that holds every
// Terminated check, a finished flag and a link to the pool that holds it.
#pragma once

#include "platform/runtime/Handle.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace zub {

class TCustomThreadPool;

enum class TThreadPriority { tpIdle, tpLowest, tpLower, tpNormal, tpHigher, tpHighest, tpTimeCritical };

/// Names the calling thread for debuggers; does nothing where Windows has no thread names.
void SetCurrentThreadName(const wchar_t* pName) noexcept;

/// The Windows priority value of a thread priority.
int SystemThreadPriority(TThreadPriority pPriority) noexcept;

class TZubThread {
public:
    /// Ownership: the object deletes itself when its thread ends, except when a pool kills the thread.
    explicit TZubThread(int32_t pThreadId);
    /// ThreadId becomes the low 32 bits of the new thread's handle.
    TZubThread();
    TZubThread(const TZubThread&) = delete;
    TZubThread& operator=(const TZubThread&) = delete;
    virtual ~TZubThread();

    /// Resumes the thread when it is still suspended.
    void Start();
    bool Suspended() const noexcept { return fSuspended; }
    /// Asks the thread to end: sets the flag, then TerminatedSet.
    virtual void Terminate();
    /// While the thread is paused this waits; then tells whether termination was asked for.
    bool Terminated() const;
    bool Paused() const noexcept { return fPaused; }
    virtual void SetPaused(bool pValue) { fPaused = pValue; }
    /// Set when the thread's end handling has begun.
    bool IsFinished() const noexcept { return fIsFinished; }
    int32_t ThreadId() const noexcept { return fThreadId; }
    DWORD SystemThreadId() const noexcept { return fSystemThreadId; }
    HANDLE Handle() const noexcept { return fHandle.Get(); }
    TCustomThreadPool* ThreadPool() const noexcept { return fThreadPool; }

    bool BackgroundMode() const noexcept { return fBackgroundMode; }
    /// Windows allows background mode only for the calling thread: call this from the thread's own code.
    void SetBackgroundMode(bool pValue);
    TThreadPriority Priority() const noexcept { return fPriority; }
    void SetPriority(TThreadPriority pValue);

    /// Runs synchronised with the main thread when the thread ends, before its pool hears of it.
    void SetOnTerminate(std::function<void(TZubThread&)> pHandler) { fOnTerminate = std::move(pHandler); }

    /// The TZubThread running the calling code, or nullptr.
    static TZubThread* Current() noexcept;

protected:
    virtual void Execute() = 0;
    virtual void DoTerminate();
    virtual void TerminatedSet() {}
    /// Tells the owning pool that the thread has ended.
    virtual void NotifyThreadPool();

private:
    friend class TCustomThreadPool;
    static DWORD WINAPI ThreadProc(void* pSelf);

    std::atomic<bool> fIsFinished = false;
    std::atomic<bool> fPaused = false;
    std::atomic<bool> fTerminated = false;
    std::atomic<bool> fSuspended = true;
    bool fBackgroundMode = false;
    int32_t fThreadId = -1;
    TThreadPriority fPriority = TThreadPriority::tpNormal;
    TCustomThreadPool* fThreadPool = nullptr;
    std::function<void(TZubThread&)> fOnTerminate;
    DWORD fSystemThreadId = 0;
    TKernelHandle fHandle;
};

} // namespace zub
