// Runs code on the program's main thread from any thread: synchronised calls that wait and hand back exceptions,
// and queued calls that keep their order and are dropped with their target.
#pragma once

#include "platform/runtime/Exception.h"

#include <functional>

namespace zub {

/// A thread could not be created, started or waited for, or a call to the main thread could not be delivered.
class EThread : public EException {
public:
    ZUB_EXCEPTION_CLASS(EThread)
    using EException::EException;
};

/// Synchronised and queued calls share one first-in first-out list, so a worker's calls run in the order it made
/// them. They run when the main thread runs RunPending: its message loop does so on the wake message that a hidden
/// window of the main thread receives (also inside modal loops), and its waits do so through WaitFor and Sleep.
class TMainThread {
public:
    /// Called once by the main thread at start-up (and by each test program's main); records the main thread and
    /// creates its wake window.
    static void Initialize();
    /// Drops whatever is still queued; pending and later synchronised callers are released with EThread.
    /// Only on the main thread.
    static void Finalize();

    static bool IsCurrent() noexcept;
    static DWORD Id() noexcept;

    /// Runs pWork on the main thread and waits until it has run. An exception thrown by pWork is rethrown in the
    /// caller. Called on the main thread, pWork runs at once. Throws EThread when the main thread is not set up or
    /// has finalised.
    static void Synchronize(std::function<void()> pWork);

    /// Queues pWork for the main thread and returns at once, also on the main thread itself. Queued calls run in
    /// the order queued. pTarget, when given, names the object the call belongs to: RemoveQueued(pTarget) drops its
    /// calls that have not yet run. After Finalize the call is dropped.
    static void Queue(std::function<void()> pWork, const void* pTarget = nullptr);
    static void RemoveQueued(const void* pTarget);
    /// Drops the synchronised call that a thread killed by TerminateThread left waiting: its work would use the dead
    /// thread's stack. TThread::Kill calls it.
    static void RemoveSynchronizedOf(DWORD pThreadId);

    /// Runs the synchronised and queued calls that were waiting when it began; usable without any window (loops,
    /// tests). Returns whether any call ran. An exception of a queued call leaves RunPending after that call has been
    /// removed; the calls behind it stay for the next run. Only on the main thread (EThread elsewhere).
    static bool RunPending();

    /// Waits for pHandle up to pTimeoutMs (INFINITE allowed) and returns what WaitForSingleObject would. On the main
    /// thread it runs pending calls meanwhile, so that a worker blocked in Synchronize can go on; exceptions of queued
    /// calls then go to HandleApplicationException.
    static DWORD WaitFor(HANDLE pHandle, DWORD pTimeoutMs);
    /// Sleeps pMilliseconds; on the main thread it runs pending calls meanwhile, as WaitFor does.
    static void Sleep(DWORD pMilliseconds);

    /// An auto-reset event, signalled whenever a call arrives: a message loop may wait on it beside the message queue,
    /// and must run RunPending when the wait takes the signal.
    static HANDLE WakeEvent() noexcept;
};

/// A member that drops its owner's queued main-thread calls when the owner is destroyed.
class TQueueTarget {
public:
    TQueueTarget() = default;
    TQueueTarget(const TQueueTarget&) = delete;
    TQueueTarget& operator=(const TQueueTarget&) = delete;
    ~TQueueTarget() { TMainThread::RemoveQueued(this); }
    void Queue(std::function<void()> pWork) { TMainThread::Queue(std::move(pWork), this); }
};

} // namespace zub
