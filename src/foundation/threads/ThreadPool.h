// Pools of the program's threads: TCustomThreadPool holds threads under a lock with a limit, a shared priority and
// pause, and orderly or forced termination; TWorkerThreadPool serves a queue of work items with workers that it starts
// on demand and that end themselves when idle.
#pragma once

#include "foundation/threads/CpuUsage.h"
#include "foundation/threads/WorkItemsQueue.h"
#include "foundation/threads/ZubThread.h"
#include "platform/runtime/MainThread.h"

#include <vector>

namespace zub {

class TCustomThreadPool {
public:
    TCustomThreadPool();
    TCustomThreadPool(const TCustomThreadPool&) = delete;
    TCustomThreadPool& operator=(const TCustomThreadPool&) = delete;
    /// Ends every thread, killing those that do not end within MaxTimeUntilHardTerminate.
    virtual ~TCustomThreadPool();

    /// Appends a thread under the lock, links it to the pool and starts it within MaxRunningThreads; returns its index.
    virtual int AddThread(TZubThread* pThread);
    /// Asks every thread to end; with pForce waits for them and kills those that overrun the deadline.
    virtual void TerminateThreads(bool pForce);
    /// Ends one thread, waiting up to MaxTimeUntilHardTerminate before killing it. Main thread or any.
    void StopThread(TZubThread* pThread);

    bool ThreadsActive() const;
    bool ThreadExists(const TZubThread* pThread) const;
    int ThreadCount() const;

    unsigned MaxTimeUntilHardTerminate() const noexcept { return fMaxTimeUntilHardTerminate; }
    void SetMaxTimeUntilHardTerminate(unsigned pValue) noexcept { fMaxTimeUntilHardTerminate = pValue; }
    int MaxRunningThreads() const noexcept { return fMaxRunningThreads; }
    void SetMaxRunningThreads(int pValue);
    bool Terminated() const noexcept { return fTerminated; }
    bool Paused() const noexcept { return fPaused; }
    void SetPaused(bool pValue);
    TThreadPriority Priority() const noexcept { return fPriority; }
    void SetPriority(TThreadPriority pValue);

    /// Both run synchronised with the main thread, on the ending thread.
    void SetOnThreadTerminated(std::function<void(TZubThread&)> pHandler) { fOnThreadTerminated = std::move(pHandler); }
    void SetOnAllThreadsTerminated(std::function<void(TCustomThreadPool&)> pHandler)
    {
        fOnAllThreadsTerminated = std::move(pHandler);
    }

protected:
    /// Called for a thread whose end handling has begun, on that thread.
    virtual void ThreadTerminated(TZubThread& pThread);
    /// While the pool is destroyed no new thread is started.
    bool Destroying() const noexcept { return fDestroying; }
    void SetDestroying() noexcept { fDestroying = true; }
    void SetTerminated(bool pValue) noexcept { fTerminated = pValue; }
    /// On the main thread, runs the pending synchronised calls; their exceptions are swallowed.
    static void RunPendingOnMainThread() noexcept;
    /// Waits until no ending thread still touches the pool and the system threads of those that left have ended,
    /// bounded by MaxTimeUntilHardTerminate: a process must not end while a thread of it is still on its way out.
    void WaitForLeavingThreads();

    /// Guards the thread list; recursive, taken before the queue's lock.
    class TLock {
    public:
        explicit TLock(const TCustomThreadPool& pPool) : fSection(pPool.fLock) { EnterCriticalSection(&fSection); }
        TLock(const TLock&) = delete;
        TLock& operator=(const TLock&) = delete;
        ~TLock() { LeaveCriticalSection(&fSection); }

    private:
        CRITICAL_SECTION& fSection;
    };
    std::vector<TZubThread*>& Threads() noexcept { return fThreads; }
    /// Called under the lock for a thread that was killed, before it is freed.
    virtual void ThreadKilled(TZubThread&) {}

private:
    friend class TZubThread;
    void LeaveThread(TZubThread& pThread);
    void RemoveThread(TZubThread& pThread);

    std::function<void(TZubThread&)> fOnThreadTerminated;
    std::function<void(TCustomThreadPool&)> fOnAllThreadsTerminated;
    int fMaxRunningThreads;
    bool fPaused = false;
    TThreadPriority fPriority = TThreadPriority::tpNormal;
    unsigned fMaxTimeUntilHardTerminate = 3000;
    mutable CRITICAL_SECTION fLock;
    std::atomic<bool> fHasLock = true;
    std::atomic<bool> fTerminated = false;
    std::atomic<bool> fDestroying = false;
    /// Threads between the start of their end handling and their last access to the pool.
    std::atomic<int> fLeavingThreads = 0;
    std::vector<TZubThread*> fThreads;
    /// The system threads that have left the list but may still be running their last steps. Guarded by the lock.
    std::vector<TKernelHandle> fEndingThreads;
};

class TWorkerThreadPool;

/// A worker of a TWorkerThreadPool: fetches and runs items until it is terminated or idle too long.
class TWorkerThread final : public TZubThread {
public:
    explicit TWorkerThread(TWorkerThreadPool& pPool);

    /// Pauses the thread and passes the flag on to the running item.
    void SetPaused(bool pValue) override;
    /// Asks the running item to stop when it matches exactly; starts the thread if it is suspended.
    bool TerminateWorkItem(const TWorkItemFilter& pFilter);
    TWorkItemRef WorkItem() const;

protected:
    void Execute() override;
    /// Terminating a worker also asks its running item to stop.
    void TerminatedSet() override;

private:
    friend class TWorkerThreadPool;
    void SetWorkItem(TWorkItemRef pItem);

    TWorkerThreadPool& fPool;
    /// Set when the worker is asked to end, so that an idle wait ends at once.
    TKernelHandle fWakeEvent;
    mutable SRWLOCK fWorkItemLock = SRWLOCK_INIT;
    TWorkItemRef fWorkItem;
};

class TWorkerThreadPool : public TCustomThreadPool {
public:
    /// With pInitializeCOM every worker initialises COM (apartment-threaded) before its first item.
    explicit TWorkerThreadPool(bool pInitializeCOM = false);
    ~TWorkerThreadPool() override;

    /// Any thread. Queues the item and may start a worker; dropped while a cancellation that matches it runs.
    void AddWorkItem(TWorkItemRef pWorkItem);
    /// Removes matching queued items (descendant classes too); unless they were all that was outstanding, also
    /// asks matching running items (exact class) to stop. Returns how many were removed or asked. Any thread.
    int TerminateWorkItems(const TWorkItemFilter& pFilter = {});
    int TerminateWorkItems(TWorkItemTag pOnlyForTag, TWorkItemTag pOnlyForTagGroup = 0,
                           TWorkItemClass pOnlyForClass = {})
    {
        return TerminateWorkItems(TWorkItemFilter{pOnlyForTag, pOnlyForTagGroup, std::move(pOnlyForClass)});
    }
    /// Queued items only.
    bool ContainsWorkItem(const TWorkItemFilter& pFilter) const { return fWorkerItemsQueue.ContainsWorkItem(pFilter); }
    void TerminateThreads(bool pForce) override;

    /// The system's processor usage in percent (one sample per 200 ms for the whole process).
    static int GetCPUUsage() { return TCpuUsage::Get(); }

    int WorkItemsCount() const noexcept { return fWorkItemsCount; }
    /// Items queued or running, or an all-done notification still pending.
    bool WorkActive() const noexcept { return fWorkItemsCount > 0 || fAllWorkItemsDoneEventCount > 0; }
    int QueueLength() const { return fWorkerItemsQueue.Count(); }
    unsigned MaxIdleTime() const noexcept { return fMaxIdleTime; }
    void SetMaxIdleTime(unsigned pValue) noexcept { fMaxIdleTime = pValue; }
    int MaxCpuUsage() const noexcept { return fMaxCpuUsage; }
    /// Clamped to 0..100.
    void SetMaxCpuUsage(int pValue) noexcept { fMaxCpuUsage = std::clamp(pValue, 0, 100); }
    int MinWorkerThreads() const noexcept { return fMinWorkerThreads; }
    void SetMinWorkerThreads(int pValue);
    bool UseLIFO() const noexcept { return fUseLIFO; }
    void SetUseLIFO(bool pValue) noexcept { fUseLIFO = pValue; }

    /// Queued to the main thread when the count of items reaches 0; at most one is pending.
    void SetOnAllWorkItemsDone(std::function<void(TWorkerThreadPool&)> pHandler)
    {
        fOnAllWorkItemsDone = std::move(pHandler);
    }
    /// Runs on each new worker, on that worker.
    void SetOnNewThread(std::function<void(TWorkerThreadPool&, TZubThread&)> pHandler)
    {
        fOnNewThread = std::move(pHandler);
    }

protected:
    void ThreadTerminated(TZubThread& pThread) override;
    void ThreadKilled(TZubThread& pThread) override;
    virtual void ThreadStarted(TZubThread& pThread);
    virtual void ThreadEnded(TZubThread& pThread);

private:
    friend class TWorkerThread;
    void TryAddWorkerThread();
    TWorkItemRef FetchNextItem(TWorkerThread& pWorker);
    void ItemFinished();
    void DoAllWorkItemsDone();
    bool IsDroppedByRunningCancellation(const IWorkItem& pItem) const;

    std::function<void(TWorkerThreadPool&)> fOnAllWorkItemsDone;
    int fMinWorkerThreads = 1;
    bool fUseLIFO = false;
    std::function<void(TWorkerThreadPool&, TZubThread&)> fOnNewThread;
    TWorkItemsQueue fWorkerItemsQueue;
    unsigned fMaxIdleTime = 60000;
    std::atomic<int> fWorkItemsCount = 0;
    std::atomic<int> fAllWorkItemsDoneEventCount = 0;
    std::atomic<uint64_t> fLastCheckAddNewWorkerThread = 0;
    bool fInitializeCOM;
    int fMaxCpuUsage = 80;
    TKernelHandle fNewWorkItemEvent;
    /// The filters of the TerminateWorkItems calls now running: items that match one are dropped by AddWorkItem.
    mutable SRWLOCK fCancellationLock = SRWLOCK_INIT;
    /// Shared while a worker takes an item from the queue, exclusive while TerminateWorkItems looks for items.
    SRWLOCK fHandOverLock = SRWLOCK_INIT;
    std::vector<const TWorkItemFilter*> fRunningCancellations;
    TQueueTarget fQueueTarget;
};

/// The program-wide pool; nullptr before CreateGlobalThreadPool and after FreeGlobalThreadPool.
TWorkerThreadPool* GlobalThreadPool() noexcept;
/// Start-up: minimum thread count twice the larger of the processor count and 2.
void CreateGlobalThreadPool();
/// Shutdown, on the main thread: terminates the items and ends the workers.
void FreeGlobalThreadPool();

} // namespace zub
