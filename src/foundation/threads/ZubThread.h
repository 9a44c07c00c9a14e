// The program's base thread: created suspended, frees itself when it ends, with a pause flag that holds every
// Terminated check, a finished flag, a background-mode switch and a link to the pool that holds it.
#pragma once

#include "platform/runtime/Thread.h"

#include <atomic>
#include <cstdint>

namespace zub {

class TCustomThreadPool;

class TZubThread : public TThread {
public:
    /// Ownership: the object deletes itself when its thread ends, except when a pool kills the thread.
    explicit TZubThread(int32_t pThreadId);
    /// ThreadId becomes the low 32 bits of the new thread's handle.
    TZubThread();

    /// Starts the thread when it is still suspended; does nothing otherwise.
    void StartIfSuspended();
    /// While the thread is paused this waits; then tells whether termination was asked for.
    bool Terminated() const override;
    bool Paused() const noexcept { return fPaused; }
    virtual void SetPaused(bool pValue) { fPaused = pValue; }
    /// Set when the thread's end handling has begun.
    bool IsFinished() const noexcept { return fIsFinished; }
    int32_t ThreadId() const noexcept { return fThreadId; }
    TCustomThreadPool* ThreadPool() const noexcept { return fThreadPool; }

    bool BackgroundMode() const noexcept { return fBackgroundMode; }
    /// Windows allows background mode only for the calling thread: call this from the thread's own code.
    void SetBackgroundMode(bool pValue);

protected:
    /// Marks the thread finished, runs the platform's end handling, then tells the pool, also when that failed.
    void DoTerminate() override;
    /// Tells the owning pool that the thread has ended.
    virtual void NotifyThreadPool();

private:
    friend class TCustomThreadPool;

    std::atomic<bool> fIsFinished = false;
    std::atomic<bool> fPaused = false;
    bool fBackgroundMode = false;
    int32_t fThreadId = -1;
    TCustomThreadPool* fThreadPool = nullptr;
};

} // namespace zub
