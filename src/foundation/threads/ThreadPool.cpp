/*
 * Keeps threads in a lock-guarded list and, on top of that, runs work items on workers that come
 * and go with the load. AddWorkItem counts and queues an item, wakes a waiting worker and may
 * start another; Execute gets items through FetchNextItem, runs them and reports to ItemFinished,
 * which announces when the count reaches 0. An ending thread passes through LeaveThread and
 * ThreadTerminated to RemoveThread, while StopThread waits for it to leave the list and kills it
 * after a deadline. That wait holds no lock and runs pending main-thread calls, because an ending
 * thread may need both.
 */
#include "foundation/threads/ThreadPool.h"

#include "foundation/core/System.h"
#include "platform/runtime/Exception.h"
#include "platform/runtime/ScopeGuard.h"

#include <memory>
#include <span>

namespace zub {

namespace {

unsigned ProcessorCount() noexcept
{
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return info.dwNumberOfProcessors;
}

std::unique_ptr<TWorkerThreadPool> gGlobalThreadPool;

/// Waits as WaitForMultipleObjects does (any one of pEvents). A worker in a single-threaded apartment (pPump) goes
/// on dispatching COM calls and sent messages meanwhile, so that no other apartment or window blocks on it.
DWORD WaitForWork(std::span<HANDLE> pEvents, DWORD pTimeoutMs, bool pPump)
{
    const auto count = static_cast<DWORD>(pEvents.size());
    if (!pPump)
        return WaitForMultipleObjects(count, pEvents.data(), FALSE, pTimeoutMs);
    DWORD index = 0;
    const HRESULT result = CoWaitForMultipleHandles(COWAIT_DISPATCH_CALLS | COWAIT_DISPATCH_WINDOW_MESSAGES, pTimeoutMs,
                                                    count, pEvents.data(), &index);
    if (result == RPC_S_CALLPENDING)
        return WAIT_TIMEOUT;
    return SUCCEEDED(result) ? index : WAIT_FAILED;
}

} // namespace

// ---- TCustomThreadPool ----

TCustomThreadPool::TCustomThreadPool() : fMaxRunningThreads(static_cast<int>(ProcessorCount() * 3 + 2))
{
    InitializeCriticalSection(&fLock);
}

// The order matters: SetDestroying keeps new workers from starting, the threads are ended, those
// still on their way out are awaited, and only then does the lock go. Virtual calls made here
// reach this class's versions, which is why TWorkerThreadPool's destructor takes the first three
// steps itself.
TCustomThreadPool::~TCustomThreadPool()
{
    SetDestroying();
    TerminateThreads(true);
    WaitForLeavingThreads();
    fHasLock = false;
    DeleteCriticalSection(&fLock);
}

void TCustomThreadPool::RunPendingOnMainThread() noexcept
{
    if (!TMainThread::IsCurrent())
        return;
    try {
        TMainThread::RunPending();
    } catch (...) {
        // A failing synchronised call must not stop the wait for the workers.
    }
}

int TCustomThreadPool::AddThread(TZubThread* pThread)
{
    TLock lock(*this);
    fThreads.push_back(pThread);
    pThread->fThreadPool = this;
    pThread->SetPriority(fPriority);
    // The size already includes the new thread: with a limit of 4 the fourth thread starts and the
    // fifth stays suspended until SetMaxRunningThreads makes room.
    if (pThread->Suspended() && static_cast<int>(fThreads.size()) <= fMaxRunningThreads)
        pThread->StartIfSuspended();
    return static_cast<int>(fThreads.size()) - 1;
}

bool TCustomThreadPool::ThreadsActive() const
{
    TLock lock(*this);
    return !fThreads.empty();
}

bool TCustomThreadPool::ThreadExists(const TZubThread* pThread) const
{
    TLock lock(*this);
    return std::find(fThreads.begin(), fThreads.end(), pThread) != fThreads.end();
}

int TCustomThreadPool::ThreadCount() const
{
    TLock lock(*this);
    return static_cast<int>(fThreads.size());
}

void TCustomThreadPool::TerminateThreads(bool pForce)
{
    if (!ThreadsActive())
        return;
    fTerminated = true;
    {
        TLock lock(*this);
        for (size_t index = fThreads.size(); index-- > 0;) {
            fThreads[index]->Terminate();
            fThreads[index]->StartIfSuspended();
        }
    }
    if (pForce) {
        Sleep(20);
        RunPendingOnMainThread();
        for (;;) {
            TZubThread* first = nullptr;
            {
                TLock lock(*this);
                if (fThreads.empty())
                    break;
                first = fThreads.front();
            }
            // Called without the lock, as the thread needs it in RemoveThread to leave the list.
            StopThread(first);
        }
    }
    Sleep(1);
    RunPendingOnMainThread();
}

void TCustomThreadPool::StopThread(TZubThread* pThread)
{
    // Ending one thread ends no others: the pool is terminated only while this runs, unless it was before.
    const bool wasTerminated = fTerminated.exchange(true);
    const TScopeGuard restore([this, wasTerminated] {
        if (!wasTerminated)
            fTerminated = false;
    });
    if (!pThread)
        return;
    {
        TLock lock(*this);
        // The pointer is looked up before it is used, since a thread that ended by itself has
        // freed its object.
        if (std::find(fThreads.begin(), fThreads.end(), pThread) == fThreads.end())
            return;
        // A finished thread is in its end handling, which may wait for the main thread; it gets the same deadline,
        // so that a pool ended off the main thread while the main thread does not answer cannot wait for ever.
        if (!pThread->IsFinished()) {
            pThread->Terminate();
            pThread->StartIfSuspended();
        }
    }
    // Leaving the list is the sign of success. Pending calls run meanwhile because the thread may
    // be blocked in Synchronize until the main thread, perhaps this one, answers.
    const uint64_t start = TSystem::TickCount();
    while (ThreadExists(pThread) && TSystem::TickCount() - start < fMaxTimeUntilHardTerminate) {
        Sleep(10);
        RunPendingOnMainThread();
    }
    TLock lock(*this);
    // The thread may have left between the last check and taking the lock, so it is looked up
    // again. The lock stays held from here on, so the thread killed below cannot be its owner.
    const auto position = std::find(fThreads.begin(), fThreads.end(), pThread);
    if (position == fThreads.end())
        return;
    try {
        // Kill waits for the thread to be gone: nothing it used may be freed before.
        pThread->Kill(0);
        fThreads.erase(position);
        // The pool owned the killed thread's object; it goes when the bookkeeping is done.
        const std::unique_ptr<TZubThread> killed(pThread);
        ThreadKilled(*killed);
    } catch (...) {
    }
}

// The counter stays raised until ThreadTerminated has returned, because the override in
// TWorkerThreadPool still uses the pool after the thread has left the list. WaitForLeavingThreads
// waits for it to fall to 0.
void TCustomThreadPool::LeaveThread(TZubThread& pThread)
{
    ++fLeavingThreads;
    const TScopeGuard left([this] { --fLeavingThreads; });
    try {
        if (fOnThreadTerminated)
            TMainThread::Synchronize([this, &pThread] { fOnThreadTerminated(pThread); });
    } catch (...) {
    }
    ThreadTerminated(pThread);
}

void TCustomThreadPool::ThreadTerminated(TZubThread& pThread)
{
    if (!pThread.IsFinished()) {
        StopThread(&pThread);
        return;
    }
    if (!fHasLock)
        return;
    bool isLast = false;
    {
        TLock lock(*this);
        isLast = fThreads.size() == 1 && fThreads.front() == &pThread;
    }
    // The lock is released before the handler runs: Synchronize waits for the main thread, which
    // may itself want the lock.
    if (isLast) {
        // The thread stays listed until the handler has run, so that a destroying pool waits for it.
        try {
            if (fOnAllThreadsTerminated)
                TMainThread::Synchronize([this] { fOnAllThreadsTerminated(*this); });
        } catch (...) {
        }
        fTerminated = false;
    }
    RemoveThread(pThread);
}

void TCustomThreadPool::RemoveThread(TZubThread& pThread)
{
    TLock lock(*this);
    const auto position = std::find(fThreads.begin(), fThreads.end(), &pThread);
    if (position == fThreads.end())
        return;
    fThreads.erase(position);
    // The thread frees its object and leaves after this; its handle tells when it is gone.
    std::erase_if(fEndingThreads,
                  [](const TKernelHandle& pEnding) { return WaitForSingleObject(pEnding.Get(), 0) == WAIT_OBJECT_0; });
    // A duplicate stays valid whatever becomes of the thread object's own handle. Handles already
    // signalled were dropped above, which keeps the list short.
    HANDLE ending = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), pThread.Handle(), GetCurrentProcess(), &ending, SYNCHRONIZE, FALSE, 0))
        fEndingThreads.emplace_back(ending);
}

// Both phases share one deadline: with the default 3000 ms, if 1000 ms pass until the counter
// reaches 0, the handles get 2000 ms together, not each.
void TCustomThreadPool::WaitForLeavingThreads()
{
    const uint64_t start = TSystem::TickCount();
    while (fLeavingThreads > 0 && TSystem::TickCount() - start < fMaxTimeUntilHardTerminate) {
        Sleep(1);
        RunPendingOnMainThread();
    }
    std::vector<TKernelHandle> ending;
    {
        TLock lock(*this);
        ending.swap(fEndingThreads);
    }
    for (const TKernelHandle& thread : ending) {
        const uint64_t spent = TSystem::TickCount() - start;
        if (spent >= fMaxTimeUntilHardTerminate)
            break;
        TMainThread::WaitFor(thread.Get(), static_cast<DWORD>(fMaxTimeUntilHardTerminate - spent));
    }
}

void TCustomThreadPool::SetMaxRunningThreads(int pValue)
{
    if (pValue == fMaxRunningThreads)
        return;
    fMaxRunningThreads = pValue;
    TLock lock(*this);
    // With a new limit of 4 and 6 running threads, the fifth and sixth are terminated and the
    // count is capped to 4, so the second loop starts none. With a limit of 8, 4 running and 3
    // suspended, all three start.
    int running = 0;
    for (TZubThread* thread : fThreads)
        if (!thread->Suspended() && ++running > pValue)
            thread->Terminate();
    running = std::min(running, pValue);
    for (TZubThread* thread : fThreads) {
        if (running >= pValue)
            break;
        if (thread->Suspended()) {
            thread->StartIfSuspended();
            ++running;
        }
    }
}

void TCustomThreadPool::SetPaused(bool pValue)
{
    TLock lock(*this);
    if (pValue == fPaused)
        return;
    for (TZubThread* thread : fThreads)
        thread->SetPaused(pValue);
    fPaused = pValue;
}

void TCustomThreadPool::SetPriority(TThreadPriority pValue)
{
    if (pValue == fPriority)
        return;
    TLock lock(*this);
    for (TZubThread* thread : fThreads)
        thread->SetPriority(pValue);
    fPriority = pValue;
}

// ---- TWorkerThread ----

TWorkerThread::TWorkerThread(TWorkerThreadPool& pPool)
    : fPool(pPool), fWakeEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr))
{
    TZubThread::SetPaused(pPool.Paused());
}

void TWorkerThread::SetWorkItem(TWorkItemRef pItem)
{
    // Declared before the lock is taken, so the previous reference is dropped only after the
    // release. Freeing an item runs its destructor, which must not happen under this non-recursive
    // lock.
    TWorkItemRef old;
    AcquireSRWLockExclusive(&fWorkItemLock);
    old = std::exchange(fWorkItem, std::move(pItem));
    ReleaseSRWLockExclusive(&fWorkItemLock);
}

TWorkItemRef TWorkerThread::WorkItem() const
{
    AcquireSRWLockShared(&fWorkItemLock);
    TWorkItemRef item = fWorkItem;
    ReleaseSRWLockShared(&fWorkItemLock);
    return item;
}

void TWorkerThread::TerminatedSet()
{
    // The event is manual-reset and nothing resets it, so a worker that begins to wait only after
    // this still wakes at once.
    if (fWakeEvent)
        SetEvent(fWakeEvent.Get());
    TerminateWorkItem({});
}

void TWorkerThread::SetPaused(bool pValue)
{
    TZubThread::SetPaused(pValue);
    if (const TWorkItemRef item = WorkItem())
        item->SetPause(pValue);
}

bool TWorkerThread::TerminateWorkItem(const TWorkItemFilter& pFilter)
{
    bool asked = false;
    if (const TWorkItemRef item = WorkItem(); item && pFilter.MatchesExactly(*item)) {
        item->Terminate();
        asked = true;
    }
    StartIfSuspended();
    return asked;
}

void TWorkerThread::Execute()
{
    if (Terminated())
        return;
    NameForDebugger(&fPool == GlobalThreadPool() ? L"TWorkerThread in GlobalThreadPool" : L"TWorkerThread");
    const TScopeGuard ended([this] { fPool.ThreadEnded(*this); });
    fPool.ThreadStarted(*this);
    while (!Terminated()) {
        TWorkItemRef item = fPool.FetchNextItem(*this);
        if (!item)
            continue;
        // The references go before the item is counted as finished, so the all-done handler is not
        // queued while this worker still holds the last item. Being a guard, this also runs when
        // DoWork throws.
        const TScopeGuard finished([this, &item] {
            SetWorkItem(nullptr);
            item.reset();
            fPool.ItemFinished();
        });
        item->DoWork();
        if (std::function<void()> done = item->GetOnWorkDone())
            TMainThread::Synchronize(std::move(done));
    }
}

// ---- TWorkerThreadPool ----

TWorkerThreadPool::TWorkerThreadPool(bool pInitializeCOM) : fInitializeCOM(pInitializeCOM)
{
    // Auto-reset: one signal releases one waiting worker. Signals that come while none waits merge
    // into one, which the repeated look at the queue in FetchNextItem makes up for.
    fNewWorkItemEvent.Reset(CreateEventW(nullptr, FALSE, FALSE, nullptr));
    EOSError::Check(fNewWorkItemEvent.IsValid(), L"CreateEvent");
}

TWorkerThreadPool::~TWorkerThreadPool()
{
    SetDestroying();
    TerminateThreads(true);
    WaitForLeavingThreads();
}

void TWorkerThreadPool::AddWorkItem(TWorkItemRef pWorkItem)
{
    if (!pWorkItem || IsDroppedByRunningCancellation(*pWorkItem))
        return;
    // Counted before it is queued: a fast worker could otherwise finish the item first and take
    // the count to -1, and the all-done notification would be missed.
    ++fWorkItemsCount;
    fWorkerItemsQueue.Add(std::move(pWorkItem));
    SetEvent(fNewWorkItemEvent.Get());
    TryAddWorkerThread();
}

bool TWorkerThreadPool::IsDroppedByRunningCancellation(const IWorkItem& pItem) const
{
    AcquireSRWLockShared(&fCancellationLock);
    const TScopeGuard unlock([this] { ReleaseSRWLockShared(&fCancellationLock); });
    for (const TWorkItemFilter* filter : fRunningCancellations)
        if (filter->Matches(pItem))
            return true;
    return false;
}

void TWorkerThreadPool::TryAddWorkerThread()
{
    // The signed type matters: another thread may store a later time between the two reads, and a
    // difference of -5 then counts as recent instead of as a huge span.
    const auto sinceLastCheck = static_cast<int64_t>(TSystem::TickCount() - fLastCheckAddNewWorkerThread);
    if (sinceLastCheck < 400 && ThreadCount() > fMinWorkerThreads)
        return;
    // Declared before the lock, so the time is stored after the lock is released, and on refusals
    // too. With more threads than the minimum, growth is thus considered only about every 400 ms.
    const TScopeGuard checked([this] { fLastCheckAddNewWorkerThread = TSystem::TickCount(); });
    TLock lock(*this);
    const int count = static_cast<int>(Threads().size());
    if (count >= MaxRunningThreads() || fWorkerItemsQueue.Count() == 0 || Terminated() || Destroying())
        return;
    // Below the minimum the load is ignored. With a minimum of 8, the ninth worker starts only
    // while usage is under fMaxCpuUsage, 80 by default.
    if (count >= fMinWorkerThreads && GetCPUUsage() >= fMaxCpuUsage)
        return;
    std::unique_ptr<TWorkerThread> worker;
    try {
        worker = std::make_unique<TWorkerThread>(*this);
    } catch (const EThread&) {
        // A pool that has threads goes on with them.
        if (count > 0)
            return;
        throw;
    }
    AddThread(worker.release());
}

TWorkItemRef TWorkerThreadPool::FetchNextItem(TWorkerThread& pWorker)
{
    if (pWorker.Terminated())
        return nullptr;
    // The item goes from the queue to the worker under the hand-over lock, so that TerminateWorkItems finds it in
    // one place or the other.
    auto dequeue = [this, &pWorker] {
        AcquireSRWLockShared(&fHandOverLock);
        const TScopeGuard unlock([this] { ReleaseSRWLockShared(&fHandOverLock); });
        TWorkItemRef next = fUseLIFO ? fWorkerItemsQueue.DequeueLast() : fWorkerItemsQueue.DequeueFirst();
        if (next)
            pWorker.SetWorkItem(next);
        return next;
    };
    TWorkItemRef item = dequeue();
    const uint64_t start = TSystem::TickCount();
    while (!item) {
        const uint64_t now = TSystem::TickCount();
        // Idle time counts from the start of this call, so each finished item renews it. With the
        // default 60000 ms and waits of up to 500 ms, an idle worker ends after roughly 60 s.
        if (now < start || now - start > fMaxIdleTime) {
            pWorker.Terminate();
            return nullptr;
        }
        HANDLE events[] = {fNewWorkItemEvent.Get(), pWorker.fWakeEvent.Get()};
        // The timeout brings the worker back to the queue and the idle limit even without a
        // signal. If the wake event could not be created, only the first handle is waited on.
        const DWORD wait = WaitForWork(std::span(events, pWorker.fWakeEvent ? 2 : 1), 500, fInitializeCOM);
        if (wait == WAIT_ABANDONED_0 || wait == WAIT_ABANDONED_0 + 1 || wait == WAIT_FAILED || pWorker.Terminated())
            return nullptr;
        item = dequeue();
    }
    // More items may be queued behind this one, so a successful fetch can start a further worker.
    TryAddWorkerThread();
    return item;
}

void TWorkerThreadPool::ItemFinished()
{
    if (--fWorkItemsCount == 0)
        DoAllWorkItemsDone();
}

void TWorkerThreadPool::DoAllWorkItemsDone()
{
    if (!fOnAllWorkItemsDone)
        return;
    // The counter admits one notification: a second caller raises it from 1 to 2, sees that it is
    // not the first and takes it back to 1.
    if (++fAllWorkItemsDoneEventCount != 1) {
        --fAllWorkItemsDoneEventCount;
        return;
    }
    fQueueTarget.Queue([this] {
        // Lowered before the handler runs, so that items which it adds and which finish meanwhile
        // can queue a new notification.
        --fAllWorkItemsDoneEventCount;
        const TScopeGuard cleared([this] { SetTerminated(false); });
        if (fOnAllWorkItemsDone)
            fOnAllWorkItemsDone(*this);
    });
}

int TWorkerThreadPool::TerminateWorkItems(const TWorkItemFilter& pFilter)
{
    if (fWorkItemsCount == 0)
        return 0;
    // While this call runs, new items that match its filter are dropped.
    AcquireSRWLockExclusive(&fCancellationLock);
    fRunningCancellations.push_back(&pFilter);
    ReleaseSRWLockExclusive(&fCancellationLock);
    const TScopeGuard done([this, &pFilter] {
        AcquireSRWLockExclusive(&fCancellationLock);
        std::erase(fRunningCancellations, &pFilter);
        ReleaseSRWLockExclusive(&fCancellationLock);
    });

    // No item is on its way from the queue to a worker meanwhile.
    AcquireSRWLockExclusive(&fHandOverLock);
    const TScopeGuard handOver([this] { ReleaseSRWLockExclusive(&fHandOverLock); });
    // With 5 outstanding and 3 removed, the subtraction below sees 5 and the search goes on to the
    // running items. With 3 outstanding and 3 removed it sees 3, and the call ends with the
    // notification.
    const int removed = pFilter.IsEmpty() ? fWorkerItemsQueue.Clear() : fWorkerItemsQueue.RemoveItemsWithTag(pFilter);
    // Removing queued items does not stop the pool: later items still get workers.
    if (removed > 0 && fWorkItemsCount.fetch_sub(removed) == removed) {
        // Nothing is left queued or running.
        DoAllWorkItemsDone();
        return removed;
    }
    int asked = removed;
    // The hand-over lock is already held here; code that took these two in the opposite order
    // could deadlock with this call.
    TLock lock(*this);
    for (size_t index = Threads().size(); index-- > 0;)
        if (auto* worker = dynamic_cast<TWorkerThread*>(Threads()[index]); worker && worker->TerminateWorkItem(pFilter))
            ++asked;
    return asked;
}

void TWorkerThreadPool::TerminateThreads(bool pForce)
{
    // Asks the workers to end without waiting for them, so that they stop taking items while the
    // queue is emptied; the second call does the waiting and killing if pForce is set.
    TCustomThreadPool::TerminateThreads(false);
    TerminateWorkItems();
    SetEvent(fNewWorkItemEvent.Get());
    TCustomThreadPool::TerminateThreads(pForce);
    if (pForce) {
        fWorkerItemsQueue.Clear();
        // A killed worker never gets to ItemFinished, so its item would stay counted; the
        // remainder is zeroed here and still announced once.
        if (fWorkItemsCount.exchange(0) != 0)
            DoAllWorkItemsDone();
    }
    // The workers that were are ending: an item added from now on gets a new one.
    SetTerminated(false);
    RunPendingOnMainThread();
}

void TWorkerThreadPool::SetMinWorkerThreads(int pValue)
{
    fMinWorkerThreads = pValue;
    if (MaxRunningThreads() < pValue)
        SetMaxRunningThreads(pValue);
    TryAddWorkerThread();
}

void TWorkerThreadPool::ThreadStarted(TZubThread& pThread)
{
    if (fInitializeCOM)
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_SPEED_OVER_MEMORY);
    if (fOnNewThread)
        fOnNewThread(*this, pThread);
}

void TWorkerThreadPool::ThreadEnded(TZubThread&)
{
    if (fInitializeCOM)
        CoUninitialize();
}

void TWorkerThreadPool::ThreadTerminated(TZubThread& pThread)
{
    TCustomThreadPool::ThreadTerminated(pThread);
    // An item queued while the last worker left would otherwise wait for the next AddWorkItem.
    if (!Destroying() && fWorkerItemsQueue.Count() > 0)
        TryAddWorkerThread();
}

void TWorkerThreadPool::ThreadKilled(TZubThread& pThread)
{
    // A killed worker did not run the clean-up in Execute, so the reference it published is
    // dropped here.
    if (auto* worker = dynamic_cast<TWorkerThread*>(&pThread))
        worker->SetWorkItem(nullptr);
}

// ---- GlobalThreadPool ----

TWorkerThreadPool* GlobalThreadPool() noexcept
{
    return gGlobalThreadPool.get();
}

void CreateGlobalThreadPool()
{
    if (gGlobalThreadPool)
        return;
    auto pool = std::make_unique<TWorkerThreadPool>(true);
    // With 8 processors the minimum becomes 16 and the limit 32, with one processor 4 and 8. The
    // queue is still empty, so no worker starts yet, and the pool is published only once it is set
    // up.
    pool->SetMinWorkerThreads(static_cast<int>(std::max(ProcessorCount(), 2u) * 2));
    pool->SetMaxRunningThreads(2 * pool->MinWorkerThreads());
    gGlobalThreadPool = std::move(pool);
}

void FreeGlobalThreadPool()
{
    // The pointer is cleared before the destructor runs, so GlobalThreadPool already returns
    // nullptr while the workers are being ended.
    gGlobalThreadPool.reset();
}

} // namespace zub
