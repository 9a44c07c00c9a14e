// Runs code on the program's main thread from any thread: synchronised calls that wait and hand back exceptions,
// and queued calls that keep their order and are dropped with their target.
#pragma once

#include <functional>

namespace zub {

class TMainThread {
public:
    /// Called once by the main thread at start-up (and by each test program's main); records the main thread.
    static void Initialize();
    /// Drops whatever is still queued; pending synchronised callers are released with an exception.
    static void Finalize();

    static bool IsCurrent() noexcept;
    static DWORD Id() noexcept;

    /// Runs pWork on the main thread and waits until it has run. An exception thrown by pWork is rethrown in the
    /// caller. Called on the main thread, pWork runs at once.
    static void Synchronize(std::function<void()> pWork);

    /// Queues pWork for the main thread and returns at once. Queued calls run in the order queued. pTarget, when
    /// given, names the object the call belongs to: RemoveQueued(pTarget) drops its calls that have not yet run.
    static void Queue(std::function<void()> pWork, const void* pTarget = nullptr);
    static void RemoveQueued(const void* pTarget);

    /// Runs the synchronised and queued calls that are waiting; usable without any window (loops, tests).
    /// Returns whether any call ran. Only on the main thread.
    static bool RunPending();

    /// Signalled while calls are waiting; message loops wait on it beside the message queue.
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
